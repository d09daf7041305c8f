// Table.cpp: table cells and columns.
#include "Table.h"

#include <algorithm>
#include <cstdio>

#include "Commands.h"
#include "DisplayWidth.h"
#include "Terminal.h"

namespace {

bool NeedsQuotes(const std::string& value)
{
    if (value.empty() || value == "-" || value[0] == '"') return true;
    if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t') return true;
    return HoldsControl(value);
}

}  // namespace

std::string Cell(const std::optional<std::string>& value)
{
    if (!value) return "-";
    if (!NeedsQuotes(*value)) return *value;
    std::string out = "\"";
    const std::string& text = *value;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        bool control = false;
        const size_t n = CharacterAt(text, pos, &control);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (control) {
            out += EscapeControls(text.substr(pos, n));
        } else {
            out.append(text, pos, n);
        }
        pos += n;
    }
    return out + "\"";
}

namespace {

// Widens *pWidths to the rows' cells and prints the rows lined up by them.
void PrintLinedUp(const std::vector<std::vector<std::string>>& rows, std::vector<size_t>* pWidths)
{
    std::vector<size_t>& widths = *pWidths;
    for (const auto& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size());
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], TerminalWidth(row[c]));
    }
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line.append(widths[c] - TerminalWidth(row[c]) + 2, ' ');
        }
        PrintLine(line);
    }
}

}  // namespace

void PrintRows(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<size_t> widths;
    PrintLinedUp(rows, &widths);
}

TableWriter::TableWriter(std::vector<std::string> heading, std::string title, std::function<void()> beforePrint)
    : m_title(std::move(title)), m_beforePrint(std::move(beforePrint))
{
    if (!heading.empty()) Add(std::move(heading));
}

void TableWriter::Add(std::vector<std::string> row)
{
    for (const std::string& cell : row) m_bytes += cell.size();
    m_rows.push_back(std::move(row));
    if (m_rows.size() >= kWindowRows || m_bytes >= kWindowBytes) PrintHeld();
}

void TableWriter::Finish()
{
    if (!m_rows.empty()) PrintHeld();
}

void TableWriter::PrintHeld()
{
    if (m_beforePrint) m_beforePrint();
    if (!m_title.empty()) {
        PrintLine(m_title);
        m_title.clear();
    }
    PrintLinedUp(m_rows, &m_widths);
    m_rows.clear();
    m_bytes = 0;
}
