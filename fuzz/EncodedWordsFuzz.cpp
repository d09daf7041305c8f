// EncodedWords: the command's stand-ins and decoder over any text. Standing
// the words in keeps every byte that shapes a recipient line where it was
// (so the library sees the line's structure), restoring gives the line
// back, and decoding keeps UTF-8 valid and every failed word whole.
#include <cstring>

#include "EncodedWords.h"
#include "FuzzSupport.h"
#include "Utf8.h"

using namespace fuzz;

namespace {

// The bytes that separate recipients or shape an address, in order.
std::string Structure(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::strchr(" \t\"\\()<>,;:@[]", c) && c != '\0') out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("encoded");
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ProtectedLine protectedLine = ProtectEncodedWords(text);
    FUZZ_CHECK(Structure(protectedLine.text) == Structure(text),
               "stand-ins moved a separator in \"" + Printable(text) + "\"");
    FUZZ_CHECK(RestoreEncodedWords(protectedLine.text, protectedLine) == text,
               "restoring does not give back \"" + Printable(text) + "\"");
    for (const std::string& word : protectedLine.words) {
        FUZZ_CHECK(word.compare(0, 2, "=?") == 0 && word.size() >= 7, "a stand-in for \"" + Printable(word) + "\"");
    }

    static CharsetConverter converter;
    EncodedWordDecoder decoder(&converter);
    std::vector<EncodedWordFailure> failures;
    const std::string decoded = decoder.Decode(text, &failures);
    if (IsValidUtf8(text))
        FUZZ_CHECK(IsValidUtf8(decoded), "decoding \"" + Printable(text) + "\" made bytes that are not UTF-8");
    size_t from = 0;
    for (const EncodedWordFailure& failure : failures) {
        size_t at = decoded.find(failure.word, from);
        FUZZ_CHECK(at != std::string::npos, "the failed word \"" + Printable(failure.word) + "\" is not kept whole");
        from = at + failure.word.size();
        FUZZ_CHECK(!failure.reason.empty(), "a failure without a reason");
    }
    if (protectedLine.words.empty())
        FUZZ_CHECK(decoded == text, "text without words changed: \"" + Printable(text) + "\"");
    // The same text decodes the same way again (the converter keeps state).
    std::vector<EncodedWordFailure> again;
    FUZZ_CHECK(decoder.Decode(text, &again) == decoded && again.size() == failures.size(),
               "two decodings of \"" + Printable(text) + "\" differ");
    return 0;
}
