// HeaderFields.cpp: the header fields that parse --header and check
// --header read from their arguments or standard input.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "HostOs.h"
#include "OutputErrors.h"

void ForEachHeaderField(const std::vector<std::string>& args,
                        const std::function<void(const HeaderField&, const std::string&)>& fn)
{
    auto readAll = [&](HeaderReader& reader, const std::string& prefix) {
        HeaderField field;
        while (reader.Next(&field)) {
            fn(field, prefix + "line " + std::to_string(field.line));
            FlushOutputOrEnd();
        }
        if (reader.ReadFailed()) Complain("cannot read standard input");
    };
    if (args.empty() || (args.size() == 1 && args[0] == "-")) {
        HeaderReader reader(ReadStandardInput, HeaderInput::Fields);
        readAll(reader, "");
        return;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        size_t pos = 0;
        const std::string& text = args[i];
        HeaderReader reader(
            [&](char* buf, size_t n) {
                // Hands out the text in pieces of at most n bytes; once pos reaches its end the
                // count is 0, which the reader takes as the end of input.
                size_t count = std::min(n, text.size() - pos);
                std::memcpy(buf, text.data() + pos, count);
                pos += count;
                return static_cast<long>(count);
            },
            HeaderInput::Fields);
        readAll(reader, "argument " + std::to_string(i + 1) + ", ");
    }
}

bool UsableFieldValue(const HeaderField& field, const std::string& where, std::string* pValue, std::string* pReason)
{
    if (field.name.empty()) {
        *pReason = "not a header field (NAME: value)";
        Complain(where + ": " + *pReason);
        return false;
    }
    // Such a field comes with an empty value, so without this test it would pass for one that is
    // merely empty.
    if (field.tooLong) {
        *pReason = "the field is longer than 16 MB";
        Complain(where + ": the " + field.name + " field is longer than 16 MB; passed over");
        return false;
    }
    *pValue = field.value;
    size_t zero = pValue->find('\0');
    if (zero != std::string::npos) {
        // Still a success: for "a@x", a zero byte and "b", find() gives 3 and "a@x" is kept.
        Complain(where + ": holds a zero byte; the library sees only the text before it");
        pValue->resize(zero);
    }
    return true;
}
