// Json: the command's JSON form. Any bytes, split into texts at zero
// bytes, come back the same from the JSON written for them; any text read
// as JSON is either refused with a reason, or written and read again to
// the same record.
#include "FuzzSupport.h"
#include "Json.h"
#include "Utf8.h"

using namespace fuzz;

namespace {

bool SameRecord(const JsonRecord& a, const JsonRecord& b)
{
    if (a.file != b.file || a.message != b.message || a.offset != b.offset || a.line != b.line || a.field != b.field)
        return false;
    if (a.recipients.size() != b.recipients.size()) return false;
    for (size_t i = 0; i < a.recipients.size(); ++i) {
        const ::Recipient& x = a.recipients[i];
        const ::Recipient& y = b.recipients[i];
        if (x.displayName != y.displayName || x.addressType != y.addressType || x.address != y.address) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("json");
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Bytes to JSON and back.
    std::vector<std::string> parts = SplitAtZero(data, size, 5);
    JsonRecord written;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        written.recipients.push_back({parts[i], std::nullopt, parts[i + 1]});
    if (parts.size() % 2) written.field = parts.back();
    if (size > 0) written.offset = data[0];
    if (size > 1) written.line = data[1];
    const std::string json = RecordToJson(written);
    FUZZ_CHECK(IsValidUtf8(json), "the JSON of \"" + Printable(input) + "\" is not UTF-8");
    JsonRecord back;
    std::string error;
    FUZZ_CHECK(RecordFromJson(json, &back, &error), "its own JSON refused (" + error + "): " + Printable(json));
    FUZZ_CHECK(SameRecord(back, written), "bytes changed through JSON: \"" + Printable(input) + "\"");

    // The input as JSON.
    JsonRecord read;
    error.clear();
    if (RecordFromJson(input, &read, &error)) {
        JsonRecord again;
        std::string error2;
        FUZZ_CHECK(RecordFromJson(RecordToJson(read), &again, &error2), "rewritten JSON refused: " + error2);
        FUZZ_CHECK(SameRecord(read, again), "JSON written from \"" + Printable(input) + "\" reads otherwise");
        for (const ::Recipient& r : read.recipients) {
            for (const std::optional<std::string>* p : {&r.displayName, &r.addressType, &r.address}) {
                FUZZ_CHECK(!*p || (*p)->find('\0') == std::string::npos, "a zero byte read from JSON");
            }
        }
    } else {
        FUZZ_CHECK(!error.empty(), "refused without a reason: " + Printable(input));
    }
    return 0;
}
