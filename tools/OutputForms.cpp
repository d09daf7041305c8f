// OutputForms.cpp: CSV and TSV records.
#include "OutputForms.h"

#include "Terminal.h"

// Reads the name of an output form, and turns lists of optional fields into single CSV or TSV
// records, each with its own line end. The functions share no state, and a field that is not set
// still keeps its separator, so later columns stay in place. A name that matches no entry leaves
// *pForm as it was.
bool ReadOutputForm(const std::string& text, OutputForm* pForm)
{
    static const struct {
        const char* pszName;
        OutputForm form;
    } kForms[] = {{"table", OutputForm::Table},
                  {"json", OutputForm::Json},
                  {"csv", OutputForm::Csv},
                  {"tsv", OutputForm::Tsv},
                  {"addresses", OutputForm::Addresses}};
    for (const auto& entry : kForms) {
        if (text == entry.pszName) {
            *pForm = entry.form;
            return true;
        }
    }
    return false;
}

std::string CsvRecord(const std::vector<std::optional<std::string>>& fields)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        // The separator is already written, so a, unset, b gives a,,b while an empty text in the
        // middle gives a,"",b.
        if (!fields[i]) continue;
        const std::string& field = *fields[i];
        // Blanks at the ends are quoted too: some readers trim unquoted ones.
        const bool quote = field.empty() || field.find_first_of(",\"\r\n") != std::string::npos ||
                           field.front() == ' ' || field.back() == ' ' || field.front() == '\t' || field.back() == '\t';
        if (!quote) {
            out += field;
            continue;
        }
        out += '"';
        for (char c : field) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out + "\r\n";
}

std::string TsvRecord(const std::vector<std::optional<std::string>>& fields)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '\t';
        if (!fields[i]) continue;
        const std::string& field = *fields[i];
        size_t pos = 0;
        while (pos < field.size()) {
            bool control = false;
            const size_t n = CharacterAt(field, pos, &control);
            // Doubling the backslash keeps a backslash and t that stood in the field apart from
            // the \t written for a tab.
            if (field[pos] == '\\') {
                out += "\\\\";
            } else if (control) {
                out += EscapeControls(field.substr(pos, n));
            } else {
                out.append(field, pos, n);
            }
            pos += n;
        }
    }
    return out + "\n";
}

std::string InputNumber(const std::string& where)
{
    size_t space = where.rfind(' ');
    return space == std::string::npos ? where : where.substr(space + 1);
}
