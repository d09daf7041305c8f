// Table.cpp: table cells and columns.
#include "Table.h"

#include <algorithm>
#include <cstdio>

#include "Commands.h"
#include "DisplayWidth.h"

namespace {

// Turns values into table cells and prints rows in aligned columns. Cell asks NeedsQuotes whether
// a value could be misread and escapes it only then; PrintRows takes finished cells and measures
// them all before it prints the first line.
bool NeedsQuotes(const std::string& value)
{
    if (value.empty() || value == "-" || value[0] == '"') return true;
    if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t') return true;
    return std::any_of(value.begin(), value.end(), [](char c) {
        // Unsigned, so that bytes of 0x80 and above do not count as control bytes where char is
        // signed.
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

std::string Cell(const std::optional<std::string>& value)
{
    // An unset value gives a bare -, while a value that is itself - gives "-" in quotes.
    if (!value) return "-";
    if (!NeedsQuotes(*value)) return *value;
    std::string out = "\"";
    for (char c : *value) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        // Backslashes are doubled only inside quotes; a\b alone needs none and stays as it is.
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(u));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

void PrintRows(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length; the longest sets the number of columns.
        if (widths.size() < row.size()) widths.resize(row.size());
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], TerminalWidth(row[c]));
    }
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // A cell 3 wide in a column 5 wide gets 4 blanks. The width is the column's maximum,
            // so the subtraction cannot go below zero.
            if (c + 1 < row.size()) line.append(widths[c] - TerminalWidth(row[c]) + 2, ' ');
        }
        PrintLine(line);
    }
}
