// EncodedWords: the command's stand-ins and decoder over any text. Only
// encoded words are stood in for, each whole by its own syntax (so the
// library sees the structure of the line around them), restoring gives the
// line back, and decoding keeps UTF-8 valid and every failed word whole. The
// library parses and formats the protected line between standing in and
// restoring, and each recipient must come back as it does from the line
// whose words are atoms made with a letter found nowhere in the line
// (which no text of the line can become, however the library cuts it).
#include <cstring>
#include <functional>
#include <optional>

#include "EncodedWords.h"
#include "FuzzSupport.h"
#include "Utf8.h"

using namespace fuzz;

namespace {

// True when word is an encoded word by its syntax, =?charset[*language]?
// B|Q?text?= with printable ASCII between, four "?" in all (the charset,
// language and text hold none); after a backslash it comes without its "=".
bool IsWordSyntax(const std::string& word)
{
    const size_t skip = word.compare(0, 2, "=?") == 0 ? 1 : 0;
    if (word.size() < 6 + skip || word[skip] != '?' || word.compare(word.size() - 2, 2, "?=") != 0) return false;
    size_t marks = 0;
    for (size_t i = skip; i < word.size(); ++i) {
        if (word[i] <= ' ' || word[i] >= 0x7F) return false;
        marks += word[i] == '?';
    }
    const size_t encoding = word.find('?', skip + 1) + 1;
    return marks == 4 && word[encoding] != '\0' && std::strchr("BbQq", word[encoding]) && word[encoding + 1] == '?';
}

// The line with its words replaced by atoms "e" Z "w" Z i "x", Z a letter
// the line does not hold (false when it holds every candidate), and the
// way back from a text the library made of it.
struct AtomLine {
    std::string text;
    std::string marker;
    std::vector<std::string> words;
};

bool Escaped(const std::string& text, size_t pos)
{
    size_t backslashes = 0;
    while (pos > backslashes && text[pos - backslashes - 1] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

bool MakeAtomLine(const std::string& line, const std::vector<std::string>& words, AtomLine* pAtoms)
{
    const char* letter = "zZjJkKvVbBfFhHyYgGpPmMlLrRtTsSnNiIuUoOaAdDcCqQWEX";
    while (*letter && line.find(*letter) != std::string::npos) ++letter;
    if (!*letter) return false;
    pAtoms->marker = std::string("e") + *letter + "w" + *letter;
    pAtoms->words = words;
    size_t pos = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        // The words in order, each the first match from where the last
        // ended, as the command finds them; after a backslash the word's
        // "=" stays and the atom stands for the rest.
        const bool escaped = words[i].compare(0, 2, "=?") != 0;
        const std::string sought = escaped ? "=" + words[i] : words[i];
        size_t at = line.find(sought, pos);
        while (at != std::string::npos && Escaped(line, at) != escaped) at = line.find(sought, at + 1);
        if (at != std::string::npos && escaped) ++at;
        FUZZ_CHECK(at != std::string::npos, "the word \"" + Printable(words[i]) + "\" is not in the line");
        pAtoms->text.append(line, pos, at - pos);
        pAtoms->text += pAtoms->marker + std::to_string(i) + "x";
        pos = at + words[i].size();
    }
    pAtoms->text.append(line, pos, std::string::npos);
    return true;
}

std::string RestoreAtoms(const std::string& text, const AtomLine& atoms)
{
    std::string out;
    size_t pos = 0, found;
    while ((found = text.find(atoms.marker, pos)) != std::string::npos) {
        size_t p = found + atoms.marker.size();
        size_t index = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9' && index < atoms.words.size())
            index = index * 10 + static_cast<size_t>(text[p++] - '0');
        FUZZ_CHECK(p < text.size() && text[p] == 'x' && index < atoms.words.size(),
                   "an atom cut short in \"" + Printable(text) + "\"");
        out.append(text, pos, found - pos);
        out += atoms.words[index];
        pos = p + 1;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::optional<std::string> Restored(const std::optional<std::string>& field,
                                    const std::function<std::string(const std::string&)>& restore)
{
    return field ? std::optional<std::string>(restore(*field)) : std::nullopt;
}

// What the library makes of a line: its recipients and the list in each
// style, with the way back applied to every text.
struct Outcome {
    std::vector<Recipient> recipients;
    std::vector<std::string> formatted;
    bool operator==(const Outcome& o) const { return recipients == o.recipients && formatted == o.formatted; }
};

Outcome Run(const std::string& text, const std::function<std::string(const std::string&)>& restore,
            const std::string& input)
{
    Outcome outcome;
    IRecipList* list = ParseOrFail(text);
    const std::vector<Recipient> recips = ReadList(list, text);
    for (const Recipient& r : recips)
        outcome.recipients.push_back(
            {Restored(r.displayName, restore), Restored(r.addressType, restore), Restored(r.address, restore)});
    for (int32_t nStyle : {1, 2, 3}) {
        const BufferResult r = FormatAndCheck(list, recips, nStyle, 0, input);
        outcome.formatted.push_back(r.hr == S_OK ? restore(r.text) : "failed " + std::to_string(r.hr));
    }
    list->Release();
    return outcome;
}

// Where two outcomes first differ, each side shown from there.
std::string FirstDifference(const Outcome& got, const Outcome& want)
{
    auto show = [](const Recipient& r) {
        return "[" + r.displayName.value_or("-") + " | " + r.addressType.value_or("-") + " | " +
               r.address.value_or("-") + "]";
    };
    if (got.recipients.size() != want.recipients.size())
        return std::to_string(got.recipients.size()) + " recipients, with atoms " +
               std::to_string(want.recipients.size());
    for (size_t i = 0; i < got.recipients.size(); ++i) {
        if (got.recipients[i] != want.recipients[i])
            return "recipient " + std::to_string(i) + " is " + Printable(show(got.recipients[i])) + ", with atoms " +
                   Printable(show(want.recipients[i]));
    }
    for (size_t i = 0; i < got.formatted.size(); ++i) {
        if (got.formatted[i] != want.formatted[i])
            return "style " + std::to_string(i + 1) + " gives " + Printable(got.formatted[i]) + ", with atoms " +
                   Printable(want.formatted[i]);
    }
    return "no difference";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("encoded");
    const std::string text(reinterpret_cast<const char*>(data), size);

    const ProtectedLine protectedLine = ProtectEncodedWords(text);
    FUZZ_CHECK(RestoreEncodedWords(protectedLine.text, protectedLine) == text,
               "restoring does not give back \"" + Printable(text) + "\"");
    for (const std::string& word : protectedLine.words)
        FUZZ_CHECK(IsWordSyntax(word), "a stand-in for \"" + Printable(word) + "\", which is no encoded word");

    // The library between standing in and restoring. A host hands over a
    // zero-terminated string: the line ends at the first zero byte.
    const std::string line = text.substr(0, std::strlen(text.c_str()));
    const ProtectedLine protectedPart = ProtectEncodedWords(line);
    AtomLine atoms;
    if (!protectedPart.words.empty() && MakeAtomLine(line, protectedPart.words, &atoms)) {
        Parser();
        {
            StderrWatch watch;
            const Outcome got = Run(
                protectedPart.text, [&](const std::string& t) { return RestoreEncodedWords(t, protectedPart); }, line);
            const Outcome want = Run(
                atoms.text, [&](const std::string& t) { return RestoreAtoms(t, atoms); }, line);
            FUZZ_CHECK(got == want, "in \"" + Printable(line) + "\" " + FirstDifference(got, want));
        }
        CheckStderrQuiet(line);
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
