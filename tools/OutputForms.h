// OutputForms.h: the forms the commands write their records in besides
// the table and JSON: CSV as RFC 4180 has it, TSV, and bare addresses,
// with the test --unique uses to drop an address already written.
// Plain functions over their arguments, and UniqueAddresses, which belongs
// to one thread at a time.
#ifndef RECIPLINE_TOOLS_OUTPUTFORMS_H
#define RECIPLINE_TOOLS_OUTPUTFORMS_H

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "CanonicalAddress.h"

enum class OutputForm { Table, Json, Csv, Tsv, Addresses };

// "table", "json", "csv", "tsv" or "addresses", exactly.
bool ReadOutputForm(const std::string& text, OutputForm* pForm);
// The same names, blank-separated, for the shells' completion of --output.
constexpr char kOutputFormWords[] = "table json csv tsv addresses";

// One CSV record, fields separated by commas and ended by CRLF. A field
// holding a comma, a double quote, CR or LF, or beginning or ending with a
// blank, is enclosed in double quotes with each quote doubled; a field that
// is set to the empty text is written "" so that it stays apart from one
// that is not set, which is written as nothing.
std::string CsvRecord(const std::vector<std::optional<std::string>>& fields);

// One TSV record, fields separated by tabs and ended by LF. A tab, line
// feed, carriage return or backslash in a field is written \t \n \r \\ ,
// and each byte of any other control character (Terminal.h) \xNN, so
// that none reaches a terminal; a field that is not set is written as
// nothing, as is the empty text. (CSV carries every byte as it is, in
// quotes where needed: it has no escapes, and its readers take the value
// whole.)
std::string TsvRecord(const std::vector<std::optional<std::string>>& fields);

// The number at the end of an input's name ("line 7", "argument 2",
// "a.mbox, line 12"): what the records call its line.
std::string InputNumber(const std::string& where);

// Remembers the addresses seen, by their canonical keys
// (CanonicalAddress.h: the domain through IDNA, the local part without
// regard to case unless caseSensitiveLocalPart, NFC; each address type's
// own rule); memory grows with the number of different addresses of the
// whole run.
class UniqueAddresses {
public:
    explicit UniqueAddresses(const CanonicalOptions& options = {}) : m_options(options) {}
    // True the first time an address of the type (absent: Internet mail)
    // is offered.
    bool First(const std::string& address, const std::optional<std::string>& addressType = std::nullopt)
    {
        return m_seen.insert(CanonicalAddress(address, addressType, m_options)).second;
    }

private:
    CanonicalOptions m_options;
    std::unordered_set<std::string> m_seen;
};

#endif
