// Fast path: the entries the one-pass parse takes, followed by the scanner
// and grammar's parse of the rest of the line, give exactly the recipients
// the scanner and grammar give for the whole line, in count, order and
// every byte of every property, and exactly what they print; when it takes
// nothing the list is as it was.
#include <cstring>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "FastParse.h"
#include "FuzzSupport.h"
#include "ParseDriver.h"
#include "RecipList.h"

using namespace fuzz;

namespace {

// Every property of every recipient, as tag and bytes, in order.
using Props = std::vector<std::pair<uint32_t, std::string>>;

std::vector<Props> Snapshot(const RecipSequence& recips, const std::string& text)
{
    std::vector<Props> all;
    for (const CRecip* recip : recips) {
        uint32_t cValues = 0;
        SPropValue* values = nullptr;
        FUZZ_CHECK(recip->GetProps(nullptr, &cValues, &values) == S_OK,
                   "GetProps failed for \"" + Printable(text) + "\"");
        Props props;
        for (uint32_t i = 0; i < cValues; ++i) {
            FUZZ_CHECK(PropType(values[i].ulPropTag) == PT_STRING8, "a parsed property is not a string");
            props.emplace_back(values[i].ulPropTag, values[i].Value.lpszA);
        }
        delete[] values;
        all.push_back(std::move(props));
    }
    return all;
}

struct Owned {
    RecipSequence recips;
    ~Owned()
    {
        for (CRecip* r : recips) delete r;
    }
};

std::string Describe(const std::vector<Props>& list)
{
    std::string out;
    for (const Props& props : list) {
        out += "\n  {";
        for (const auto& [tag, value] : props) out += " " + std::to_string(tag >> 16) + "=\"" + Printable(value) + "\"";
        out += " }";
    }
    return out;
}

// The scanner and grammar alone over the text, appending to recips; what
// they print is returned (sent to standard error and caught there).
std::string FullPath(const std::string& text, RecipSequence* recips)
{
    const bool bWasOn = FastParseEnabled();
    const DiagnosticsOutput eWas = g_eDiagnosticsOutput;
    SetFastParseEnabled(false);
    g_eDiagnosticsOutput = DiagnosticsOutput::kStderr;
    HRESULT hr;
    {
        StderrWatch watch;
        hr = ParseRecipients(text, recips);
    }
    g_eDiagnosticsOutput = eWas;
    SetFastParseEnabled(bWasOn);
    FUZZ_CHECK(hr == S_OK, "the full path failed on \"" + Printable(text) + "\"");
    return TakeStderr();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("fastpath");
    // The text ends at the first zero byte, as a host's string does.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));

    // What was in the list before stays in front and untouched.
    Owned fast;
    fast.recips.push_back(new CRecip());
    const size_t cchTaken = FastParseRecipients(text, &fast.recips);
    FUZZ_CHECK(cchTaken <= text.size(), "the fast path took more than the line");
    FUZZ_CHECK(fast.recips.size() >= 1 && fast.recips[0]->Count() == 0,
               "the fast path changed what the list held before, for \"" + Printable(text) + "\"");
    delete fast.recips[0];
    fast.recips.erase(fast.recips.begin());
    if (cchTaken == 0 && !text.empty()) {
        FUZZ_CHECK(fast.recips.empty(),
                   "a line left whole to the full path gained recipients: \"" + Printable(text) + "\"");
        return 0;
    }
    // The rest of the line, if any, through the full path after them.
    std::string printed;
    if (cchTaken < text.size()) printed = FullPath(text.substr(cchTaken), &fast.recips);

    Owned full;
    const std::string wanted = FullPath(text, &full.recips);
    FUZZ_CHECK(printed == wanted, "the full path printed \"" + Printable(wanted) + "\" for the line, \"" +
                                      Printable(printed) + "\" for its rest after " + std::to_string(cchTaken) +
                                      " bytes, of \"" + Printable(text) + "\"");
    const std::vector<Props> a = Snapshot(fast.recips, text);
    const std::vector<Props> b = Snapshot(full.recips, text);
    FUZZ_CHECK(a == b, "the fast path (" + std::to_string(cchTaken) + " bytes) and the rest give" + Describe(a) +
                           "\nthe full path" + Describe(b) + "\nfor \"" + Printable(text) + "\"");
    return 0;
}
