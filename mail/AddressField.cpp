// AddressField.cpp: recipients written as an address header field,
// encoded and folded.
#include "AddressField.h"

#include <algorithm>
#include <functional>

#include "Charset.h"
#include "CharsetEncoder.h"
#include "Utf8.h"

namespace {

const size_t kLineLimit = 78;
const size_t kWordLimit = 75;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Q text in a phrase (RFC 2047, 5 (3)) writes letters, digits and
// "!*+-/" as they are, the blank as "_", and every other byte as =XX.
bool IsQLiteral(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '!' || b == '*' ||
           b == '+' || b == '-' || b == '/';
}

size_t QLength(const std::string& bytes)
{
    size_t n = 0;
    for (char c : bytes) n += IsQLiteral(static_cast<unsigned char>(c)) || c == ' ' ? 1 : 3;
    return n;
}

size_t BLength(size_t bytes)
{
    return (bytes + 2) / 3 * 4;
}

std::string QText(const std::string& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        if (IsQLiteral(b)) {
            out += c;
        } else if (c == ' ') {
            out += '_';
        } else {
            out += '=';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::string BText(const std::string& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    }
    return out;
}

// The words of a name, its characters taken in order into each word while
// the word, in the shorter of Q and B, stays within 75 characters. convert
// gives the bytes of a run of characters in the charset (false: it has no
// form for one of them); runs are converted whole, so that a charset with
// shift states begins and ends each word in its initial state.
// The first word is at most firstLimit characters long (the room left on
// the line it begins), when that holds a character of four bytes.
bool EncodeWords(const std::string& name, const std::string& label,
                 const std::function<bool(const std::string&, std::string*)>& convert, size_t firstLimit,
                 std::vector<std::string>* pWords)
{
    const size_t overhead = label.size() + 7;  // =? label ?Q? ... ?=
    if (overhead + 8 > kWordLimit) return false;
    if (firstLimit > kWordLimit || firstLimit < overhead + 8) firstLimit = kWordLimit;
    size_t room = firstLimit - overhead;
    std::vector<std::string> words;
    std::string run;    // the characters of the word being filled, UTF-8
    std::string bytes;  // run in the charset
    auto finish = [&]() {
        const bool q = QLength(bytes) <= BLength(bytes.size());
        words.push_back("=?" + label + (q ? "?Q?" : "?B?") + (q ? QText(bytes) : BText(bytes)) + "?=");
    };
    size_t pos = 0;
    while (pos < name.size()) {
        const size_t start = pos;
        char32_t code;
        if (!ReadUtf8(name, &pos, &code)) return false;
        const std::string longer = run + name.substr(start, pos - start);
        std::string longerBytes;
        if (!convert(longer, &longerBytes)) return false;
        if (run.empty() || std::min(QLength(longerBytes), BLength(longerBytes.size())) <= room) {
            run = longer;
            bytes = longerBytes;
            continue;
        }
        finish();
        room = kWordLimit - overhead;
        run = name.substr(start, pos - start);
        if (!convert(run, &bytes)) return false;
        if (std::min(QLength(bytes), BLength(bytes.size())) > room) return false;
    }
    if (!run.empty()) finish();
    *pWords = std::move(words);
    return true;
}

bool CopyBytes(const std::string& run, std::string* pBytes)
{
    *pBytes = run;
    return true;
}

// Where a blank may become a line end: a blank after a byte that is no
// blank (the first of a run, so that no line ends in a blank) and no
// backslash (which would escape the line end in a quoted string), with
// more than blanks after it (so that no line is blank).
bool FoldsWell(const std::string& text, size_t pos)
{
    if (pos == 0 || pos >= text.size() || text[pos] != ' ') return false;
    if (IsBlank(text[pos - 1]) || text[pos - 1] == '\\') return false;
    for (size_t i = pos + 1; i < text.size(); ++i) {
        if (!IsBlank(text[i])) return true;
    }
    return false;
}

// A stand-in for a name: letters alone, which the library's quoting of a
// display name leaves as they are, and found in none of the other fields.
std::string NameStandIn(const Recipient& r)
{
    std::string marker = "EncodedName";
    for (;;) {
        bool found = false;
        for (const std::optional<std::string>* pField : {&r.addressType, &r.address}) {
            if (*pField && (*pField)->find(marker) != std::string::npos) found = true;
        }
        if (!found) return marker;
        marker += 'X';
    }
}

std::string Describe(const Recipient& r, size_t index)
{
    std::string text = "recipient " + std::to_string(index + 1);
    if (r.address) text += " (" + *r.address + ")";
    return text;
}

}  // namespace

struct AddressFieldWriter::Impl {
    LoadedLibrary lib;
    IRecipParser* pParser;
    CharsetEncoder encoder;

    // One recipient's text in the library's style 2, in UTF-8.
    // where names the recipient in a failure's reason.
    bool Format(const Recipient& r, int32_t flags, const std::string& where, std::string* pText,
                AddressFieldFailure* pFailure)
    {
        Recipient inLibrary = r;
        for (std::optional<std::string>* pField : {&inLibrary.displayName, &inLibrary.addressType, &inLibrary.address}) {
            if (!*pField) continue;
            std::string text, error;
            if (!ToLibraryText(**pField, &text, &error)) {
                pFailure->error = AddressFieldError::NotText;
                pFailure->reason = where + ": " + error;
                return false;
            }
            **pField = std::move(text);
        }
        Owned<IRecipList> list;
        CallFailure failure;
        if (!BuildList(lib, {inLibrary}, &list, &failure)) {
            pFailure->error = AddressFieldError::CallFailed;
            pFailure->reason = failure.Describe();
            pFailure->call = failure;
            return false;
        }
        std::string text;
        IRecipParser* parser = pParser;
        const FetchResult fetched = FetchText(
            [&](char* buf, int32_t cb, int32_t* pcch) { return parser->Format(list.Get(), 2, flags, buf, cb, pcch); },
            &text);
        if (!DescribeFetch("Format", fetched, &failure)) {
            pFailure->error = AddressFieldError::CallFailed;
            pFailure->reason = failure.Describe();
            pFailure->call = failure;
            return false;
        }
        *pText = FromLibraryText(text);
        return true;
    }

    // The encoded words of a name: in the charset when it holds the name,
    // else in UTF-8; the first at most firstLimit characters long.
    bool Words(const std::string& name, const CharsetInfo* pCharset, size_t firstLimit,
               std::vector<std::string>* pWords)
    {
        if (pCharset && std::string(pCharset->pszName) != "UTF-8") {
            auto convert = [&](const std::string& run, std::string* pBytes) {
                return encoder.FromUtf8(*pCharset, run, pBytes) == CharsetResult::Ok;
            };
            if (EncodeWords(name, pCharset->pszName, convert, firstLimit, pWords)) return true;
        }
        return EncodeWords(name, "UTF-8", CopyBytes, firstLimit, pWords);
    }
};

AddressFieldWriter::AddressFieldWriter(const LoadedLibrary& lib, IRecipParser* pParser) : m_impl(new Impl{lib, pParser, {}})
{
}

AddressFieldWriter::~AddressFieldWriter() = default;

bool AddressFieldWriter::Write(const std::vector<Recipient>& recipients, const AddressFieldOptions& options,
                               std::string* pText, AddressFieldFailure* pFailure)
{
    *pFailure = AddressFieldFailure();
    const CharsetInfo* pCharset = nullptr;
    if (options.encode && !options.charset.empty()) {
        pCharset = FindCharset(options.charset);
        if (!pCharset || !m_impl->encoder.CanEncode(*pCharset)) {
            pFailure->error = AddressFieldError::UnknownCharset;
            pFailure->reason = "no encoded words can be written in the charset \"" + options.charset + "\"";
            return false;
        }
    }
    std::string text;
    std::vector<size_t> folds, recipientFolds;
    if (!options.fieldName.empty()) text = options.fieldName + ": ";
    const size_t valueStart = text.size();
    for (size_t i = 0; i < recipients.size(); ++i) {
        const Recipient& r = recipients[i];
        const bool encodeName = options.encode && r.displayName && NameNeedsEncoding(*r.displayName);
        std::string piece;
        std::vector<size_t> pieceFolds;
        if (r.displayName) {
            // The library's text around the name, found by formatting the
            // recipient with a stand-in of letters for it.
            Recipient standIn = r;
            const std::string marker = NameStandIn(r);
            standIn.displayName = marker;
            std::string around;
            if (!m_impl->Format(standIn, options.flags, Describe(r, i), &around, pFailure)) return false;
            const size_t at = around.find(marker);
            std::string name;
            bool found = at != std::string::npos;
            const std::string suffix = found ? around.substr(at + marker.size()) : std::string();
            if (encodeName) {
                if (!found) {
                    pFailure->error = AddressFieldError::CallFailed;
                    pFailure->reason = "Format left out the name of " + Describe(r, i);
                    pFailure->call = {"Format", E_UNEXPECTED};
                    return false;
                }
                // Blanks at the ends of the name stay blanks, outside the
                // words, where the library writes them too.
                const std::string& full = *r.displayName;
                const size_t first = std::min(full.find_first_not_of(' '), full.size());
                const size_t last = std::max(first, full.find_last_not_of(' ') + 1);
                // The first word takes the room left on the line where it
                // may begin: the field's first line for a name that begins
                // the field, where nothing can fold before it, else a line
                // folded before the recipient (blanks the name begins with
                // stay in front of the word).
                size_t firstLimit = kWordLimit;
                const size_t column = (text.size() == valueStart ? options.firstColumn + text.size() : 1) + at + first;
                if (column < kLineLimit) firstLimit = kLineLimit - column;
                std::vector<std::string> words;
                if (!m_impl->Words(full.substr(first, last - first), pCharset, firstLimit, &words)) {
                    pFailure->error = AddressFieldError::NotText;
                    pFailure->reason = "the name of " + Describe(r, i) + " is not UTF-8";
                    return false;
                }
                piece = around.substr(0, at) + full.substr(0, first);
                for (size_t w = 0; w < words.size(); ++w) {
                    if (w) {
                        pieceFolds.push_back(piece.size());
                        piece += ' ';
                    }
                    piece += words[w];
                }
                // Between the name and trailing blanks of its own.
                if (last < full.size()) pieceFolds.push_back(piece.size());
                piece += full.substr(last);
                name = piece;
                piece += suffix;
            } else {
                if (!m_impl->Format(r, options.flags, Describe(r, i), &piece, pFailure)) return false;
                found = found && at == 0 && piece.size() >= suffix.size() &&
                        piece.compare(piece.size() - suffix.size(), suffix.size(), suffix) == 0;
                if (found) {
                    name = piece.substr(0, piece.size() - suffix.size());
                    for (size_t k = 0; k < name.size(); ++k) {
                        if (name[k] == ' ') pieceFolds.push_back(k);
                    }
                }
            }
            // Between the name and its address.
            if (found && !suffix.empty() && suffix[0] == ' ') pieceFolds.push_back(name.size());
        } else if (!m_impl->Format(r, options.flags, Describe(r, i), &piece, pFailure)) {
            return false;
        }
        for (char c : piece) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (options.encode && (b < 0x20 || b > 0x7E) && c != '\t') {
                pFailure->error = AddressFieldError::NotAscii;
                pFailure->reason = "the address of " + Describe(r, i) +
                                   " is not ASCII: a 7-bit transport cannot carry it, and no encoded word may stand "
                                   "in an address";
                return false;
            }
            if (c == '\r' || c == '\n') {
                pFailure->error = AddressFieldError::NotText;
                pFailure->reason = Describe(r, i) + " holds a line break, which no header field may hold";
                return false;
            }
        }
        // The library joins a list so: a separator only after text.
        if (text.size() > valueStart) {
            text += ',';
            folds.push_back(text.size());
            recipientFolds.push_back(text.size());
            text += ' ';
        }
        for (size_t k : pieceFolds) folds.push_back(text.size() + k);
        text += piece;
    }
    std::vector<size_t> usable, between;
    for (size_t k : folds) {
        if (FoldsWell(text, k)) usable.push_back(k);
    }
    for (size_t k : recipientFolds) {
        if (FoldsWell(text, k)) between.push_back(k);
    }
    *pText = FoldAt(text, usable, options.firstColumn, options.lineEnd, between);
    return true;
}

bool NameNeedsEncoding(const std::string& name)
{
    for (char c : name) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E || c == '(' || c == ')' || c == '\\') return true;
    }
    // A run of blanks between words; blanks at the ends stay as the
    // library writes them.
    const size_t first = name.find_first_not_of(' ');
    const size_t last = name.find_last_not_of(' ');
    if (first != std::string::npos && name.find("  ", first) < last) return true;
    return name.find("=?") != std::string::npos;
}

bool EncodeUtf8Words(const std::string& name, std::vector<std::string>* pWords)
{
    return EncodeWords(name, "UTF-8", CopyBytes, kWordLimit, pWords);
}

std::string FoldAt(const std::string& text, const std::vector<size_t>& foldAt, size_t firstColumn,
                   const std::string& lineEnd, const std::vector<size_t>& preferred)
{
    std::string out;
    size_t start = 0;
    size_t column = firstColumn;
    size_t next = 0;  // the first position of foldAt after start
    while (column + (text.size() - start) > kLineLimit) {
        while (next < foldAt.size() && foldAt[next] <= start) ++next;
        if (next == foldAt.size()) break;
        size_t end = foldAt[next];
        bool endPreferred = false;
        for (size_t k = next; k < foldAt.size() && column + (foldAt[k] - start) <= kLineLimit; ++k) {
            const bool isPreferred = std::binary_search(preferred.begin(), preferred.end(), foldAt[k]);
            if (isPreferred || !endPreferred) end = foldAt[k];
            endPreferred = endPreferred || isPreferred;
        }
        out.append(text, start, end - start);
        out += lineEnd;
        start = end;
        column = 0;
    }
    out.append(text, start, std::string::npos);
    return out;
}
