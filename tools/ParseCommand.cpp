// ParseCommand.cpp: `recipline parse`, the recipients of each line as a
// table or as JSON.
#include <algorithm>
#include <cstdio>

#include "Commands.h"
#include "Json.h"

namespace {

const char kHelp[] =
    "Usage: recipline parse [--json] [--quiet] [LINE...]\n"
    "\n"
    "Parses each recipient LINE, or each line of standard input when none is\n"
    "given, and prints its recipients as a table: the index (from 0, as the\n"
    "list counts), display name, address type and address.\n"
    "\n"
    "A property that is not set shows as -. A value is shown in double quotes,\n"
    "with the escapes \\\" \\\\ \\t \\n \\r \\xNN, when it is empty, begins or ends\n"
    "with a blank, holds a control byte, is - itself or begins with a double\n"
    "quote; any other value is shown as it is. A line without recipients shows\n"
    "(no recipients); the tables of several lines are set apart by a blank line.\n"
    "\n"
    "Options:\n"
    "  --json   one JSON object per line instead, with only the properties\n"
    "           that are set:\n"
    "           {\"recipients\":[{\"display_name\":\"..\",\"address_type\":\"..\",\"address\":\"..\"}]}\n"
    "           Texts are bytes in the process code page, not UTF-8: every byte\n"
    "           outside printable ASCII is written as \\u00XX, XX its value, so\n"
    "           that 'recipline format --from-json' reads back the same bytes.\n"
    "  --quiet  drop what the library prints on standard output (its PARSE ERROR\n"
    "           lines, bytes it echoes) instead of sending it to standard error\n";

bool NeedsQuotes(const std::string& value)
{
    if (value.empty() || value == "-" || value[0] == '"') return true;
    if (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t') return true;
    return std::any_of(value.begin(), value.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// How one property shows in a table cell.
std::string Cell(const std::optional<std::string>& value)
{
    if (!value) return "-";
    if (!NeedsQuotes(*value)) return *value;
    std::string out = "\"";
    for (char c : *value) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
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

void PrintTable(const std::vector<Recipient>& recipients)
{
    if (recipients.empty()) {
        PrintLine("(no recipients)");
        return;
    }
    std::vector<std::vector<std::string>> rows = {{"#", "Display name", "Type", "Address"}};
    for (size_t i = 0; i < recipients.size(); ++i) {
        const Recipient& r = recipients[i];
        rows.push_back({std::to_string(i), Cell(r.displayName), Cell(r.addressType), Cell(r.address)});
    }
    // Widths in bytes: a terminal may show a byte from 0x80 up narrower or
    // wider, which only shifts the columns after it.
    size_t widths[4] = {};
    for (const auto& row : rows) {
        for (size_t c = 0; c < 4; ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < 4; ++c) {
            line += row[c];
            if (c < 3) line.append(widths[c] - row[c].size() + 2, ' ');
        }
        PrintLine(line);
    }
}

int RunParse(const CommandLine& cmd, Session& session)
{
    bool json = cmd.Has("--json");
    if (!session.Open()) return kExitCallFailed;
    int status = kExitOk;
    bool first = true;
    ForEachInput(cmd.Positionals(), [&](const InputLine& line) {
        Owned<IRecipList> list;
        std::vector<Recipient> recipients;
        CallFailure failure;
        if (!ParseToList(session, line.text, &list, &failure) ||
            !ReadRecipients(list.Get(), &recipients, &failure)) {
            Complain(line.where + ": " + failure.Describe());
            status = std::max(status, int(kExitCallFailed));
            return;
        }
        if (json) {
            PrintLine(RecipientsToJson(recipients));
        } else {
            if (!first) PrintLine("");
            PrintTable(recipients);
        }
        first = false;
    });
    return status;
}

}  // namespace

const Command kParseCommand = {
    "parse",
    "show the recipients of each line, as a table or as JSON",
    kHelp,
    {{"--json", false}},
    RunParse,
};
