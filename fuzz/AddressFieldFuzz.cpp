// AddressField: recipients with any names written as an address header
// field (mail/AddressField.h), then read back. First byte: bit 0 encode (or
// fold), bits 1-3 the charset, bit 4 flag 2 (a name that repeats the
// address is left out), bits 5-6 the first line's column. The rest: up
// to four display names, split at zero bytes, each with an address of its
// own.
//
// Checked: a field fails only for a name that is not UTF-8 (encode) or
// holds a line break, or one the library's code page cannot hold (fold),
// and then with a reason; every continuation line begins with a blank and
// none is blank; a line passes 78 columns only where no blank it could
// have ended at lies within them, and never by an encoded word that could
// have been shorter; with encode the field is printable ASCII, every
// encoded word at most 75 characters, stands outside quotes and decodes
// alone (whole characters); the field unfolded and read back
// (the encoded words stood in for, parsed by the library, names decoded)
// gives each encoded name as it was (blanks at its ends aside, which are
// the library's to keep) and every other recipient as the library's own
// line gives it (with a word of letters for each encoded name); with fold,
// the field unfolded is the library's line byte for byte.
#include <cstring>

#include "AddressField.h"
#include "EncodedWords.h"
#include "FuzzSupport.h"
#include "LinkedLibrary.h"
#include "MailRecipients.h"
#include "Utf8.h"

using namespace fuzz;

namespace {

const char* const kCharsets[] = {"", "ISO-8859-1", "ISO-2022-JP", "Shift_JIS", "KOI8-R", "GB18030", "windows-1252",
                                 "ISO-8859-16"};
const size_t kColumns[] = {0, 4, 30, 77};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The recipients of a line, read as the mail layer reads a header's value.
std::vector<Recipient> ReadBack(const std::string& line)
{
    static CharsetConverter converter;
    EncodedWordDecoder decoder(&converter);
    const ProtectedLine protectedLine = ProtectEncodedWords(line);
    IRecipList* list = ParseOrFail(protectedLine.text);
    std::vector<Recipient> recipients = ReadList(list, protectedLine.text);
    list->Release();
    for (Recipient& r : recipients) {
        for (std::optional<std::string>* pField : {&r.displayName, &r.addressType, &r.address}) {
            if (*pField) **pField = FromLibraryText(**pField);
        }
        std::vector<EncodedWordFailure> failures;
        RestoreRecipient(protectedLine, &decoder, &r, &failures);
        FUZZ_CHECK(failures.empty(), "a word written does not decode: " + Printable(failures[0].word));
    }
    return recipients;
}

// The library's own line of the recipients, in UTF-8; false when it cannot
// hold them.
bool LibraryLine(const std::vector<Recipient>& recipients, int32_t flags, std::string* pLine)
{
    std::vector<Recipient> inLibrary = recipients;
    for (Recipient& r : inLibrary) {
        std::string text, error;
        if (!ToLibraryText(*r.displayName, &text, &error)) return false;
        r.displayName = text;
    }
    Owned<IRecipList> list;
    CallFailure failure;
    FUZZ_CHECK(BuildList(LinkedLibrary(), inLibrary, &list, &failure), failure.Describe());
    const BufferResult result = CallWithBuffer(
        [&](char* buf, int32_t cb, int32_t* pcch) { return Parser()->Format(list.Get(), 2, flags, buf, cb, pcch); },
        "");
    FUZZ_CHECK(result.hr == S_OK, "Format of the recipients failed");
    *pLine = FromLibraryText(result.text);
    return true;
}

bool InAngles(const std::string& line, size_t pos)
{
    const size_t open = line.rfind('<', pos);
    return open != std::string::npos && line.find('>', open) > pos;
}

void Run(const uint8_t* data, size_t size)
{
    const unsigned char mode = data[0];
    AddressFieldOptions options;
    options.encode = mode & 1;
    options.charset = kCharsets[(mode >> 1) & 7];
    options.flags = mode & 16 ? 2 : 0;
    options.firstColumn = kColumns[(mode >> 5) & 3];
    std::vector<Recipient> recipients;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t pos = 0;
    while (recipients.size() < 4) {
        const size_t zero = std::min(rest.find('\0', pos), rest.size());
        Recipient r;
        r.displayName = rest.substr(pos, zero - pos);
        r.addressType = std::string("SMTP");
        r.address = "u" + std::to_string(recipients.size()) + "@example.com";
        recipients.push_back(r);
        if (zero == rest.size()) break;
        pos = zero + 1;
    }

    AddressFieldWriter writer(LinkedLibrary(), Parser());
    std::string field = "unchanged";
    AddressFieldFailure failure;
    if (!writer.Write(recipients, options, &field, &failure)) {
        FUZZ_CHECK(field == "unchanged" && !failure.reason.empty(), "a failure without a reason, or text written");
        FUZZ_CHECK(failure.error == AddressFieldError::NotText, "failed: " + failure.reason);
        bool explained = false;
        for (const Recipient& r : recipients) {
            const std::string& name = *r.displayName;
            std::string text, error;
            if (options.encode && NameNeedsEncoding(name))
                explained = explained || !IsValidUtf8(name);
            else
                explained = explained || name.find_first_of("\r\n") != std::string::npos ||
                            !ToLibraryText(name, &text, &error);
        }
        FUZZ_CHECK(explained, "failed without cause: " + failure.reason);
        return;
    }

    // The lines.
    std::string unfolded;
    size_t start = 0, column = options.firstColumn;
    for (;;) {
        const size_t end = std::min(field.find("\r\n", start), field.size());
        const std::string line = field.substr(start, end - start);
        if (start) {
            FUZZ_CHECK(line.size() > 1 && line[0] == ' ', "a continuation line without its blank");
            FUZZ_CHECK(line.find_first_not_of(" \t") != std::string::npos, "a blank line");
        }
        if (column + line.size() > 78) {
            for (size_t p = 1; p < line.size() && column + p <= 78; ++p) {
                FUZZ_CHECK(!(line[p] == ' ' && line[p - 1] != ' ' && line[p - 1] != '\t' && line[p - 1] != '\\' &&
                             !InAngles(line, p) && line.find_first_not_of(" \t", p) != std::string::npos),
                           "a line of " + std::to_string(column + line.size()) + " columns could end at " +
                               std::to_string(column + p) + ": " + Printable(line));
            }
        }
        // An encoded word is made to fit the line it is on, where that
        // has room for the shortest word (a character of four bytes).
        if (column + line.size() > 78 && options.encode) {
            for (size_t at = line.find("=?"); at != std::string::npos; at = line.find("=?", at + 2)) {
                if (at && line[at - 1] != ' ') continue;
                const size_t label = line.find('?', at + 2);
                const size_t shortest = (label == std::string::npos ? 0 : label - at - 2) + 7 + 8;
                FUZZ_CHECK(column + at + shortest > 78, "an encoded word passes column 78: " + Printable(line));
            }
        }
        unfolded += line;
        column = 0;
        if (end == field.size()) break;
        start = end + 2;
    }

    std::string plainLine;
    if (!options.encode) {
        FUZZ_CHECK(LibraryLine(recipients, options.flags, &plainLine), "written, though the library cannot hold it");
        FUZZ_CHECK(unfolded == plainLine, "unfolded " + Printable(unfolded) + " is not " + Printable(plainLine));
        return;
    }

    static CharsetConverter converter;
    EncodedWordDecoder decoder(&converter);
    for (char c : unfolded)
        FUZZ_CHECK(c >= 0x20 && c <= 0x7E, "a byte outside printable ASCII in " + Printable(unfolded));
    for (size_t at = unfolded.find("=?"); at != std::string::npos; at = unfolded.find("=?", at + 2)) {
        if (at && unfolded[at - 1] != ' ') continue;  // in a plain name or address: not written as a word
        const size_t end = unfolded.find_first_of(" ,", at);
        const std::string word = unfolded.substr(at, (end == std::string::npos ? unfolded.size() : end) - at);
        FUZZ_CHECK(word.size() <= 75, "an encoded word of " + std::to_string(word.size()) + " characters");
        std::vector<EncodedWordFailure> failures;
        const std::string decoded = decoder.Decode(word, &failures);
        FUZZ_CHECK(failures.empty() && IsValidUtf8(decoded), "the word " + Printable(word) + " does not decode alone");
    }

    // Read back.
    const std::vector<Recipient> got = ReadBack(unfolded);
    // The library's own line, each encoded name a word of letters in it (so
    // that what the others read as does not hang on bytes that were
    // encoded).
    std::vector<Recipient> others = recipients;
    for (Recipient& r : others) {
        if (NameNeedsEncoding(*r.displayName)) r.displayName = std::string("EncodedName");
    }
    FUZZ_CHECK(LibraryLine(others, options.flags, &plainLine), "the library cannot hold the names");
    const std::vector<Recipient> plain = ReadBack(plainLine);
    if (plain.size() != recipients.size()) return;  // formatting loses the structure itself
    FUZZ_CHECK(got.size() == recipients.size(), std::to_string(got.size()) + " recipients read back for " +
                                                    std::to_string(recipients.size()) + ": " + Printable(unfolded));
    for (size_t i = 0; i < got.size(); ++i) {
        FUZZ_CHECK(got[i].address == recipients[i].address, "recipient " + std::to_string(i) + " has another address");
        const std::string& name = *recipients[i].displayName;
        if (NameNeedsEncoding(name)) {
            FUZZ_CHECK(got[i].displayName && Trim(*got[i].displayName) == Trim(name),
                       "the name " + Printable(name) + " reads back as " +
                           Printable(got[i].displayName.value_or("-")) + " from " + Printable(unfolded));
        } else {
            FUZZ_CHECK(got[i] == plain[i], "recipient " + std::to_string(i) + " reads back otherwise than from " +
                                               Printable(plainLine) + ": " + Printable(unfolded));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("field");
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    Parser();
    {
        StderrWatch watch;
        Run(data, size);
    }
    CheckStderrQuiet(input);
    return 0;
}
