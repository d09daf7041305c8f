// Check.cpp: the rules that flag deceptive recipients.
#include "Check.h"

#include <algorithm>

#include "CheckScripts.h"
#include "EncodedWords.h"
#include "LenientWords.h"
#include "Utf8.h"

const CheckReason kCheckReasons[12] = {
    {"name-address", "the display name holds an address other than the recipient's own"},
    {"extra-address", "a second address for the recipient, kept in its name after a syntax error"},
    {"quoted-local-part", "a quoted local part holds @, < or >"},
    {"several-at", "the address holds more than one @"},
    {"invisible", "an invisible or direction-changing character in the name or address"},
    {"mixed-script", "a word of the name or address mixes scripts"},
    {"punycode-mixed-script", "a punycode (xn--) domain label whose Unicode form mixes scripts"},
    {"punycode-look-alike", "a punycode (xn--) label in another script that looks like an ASCII one"},
    {"unicode-look-alike", "a domain label written in Unicode, in another script, that looks like an ASCII one"},
    {"dropped-address", "an address in the line that the library kept in no recipient"},
    {"encoded-address", "an address that holds encoded words, which some readers decode and show"},
    {"undecoded-word", "an encoded word that does not decode, which lenient readers show all the same"},
};

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAddress(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The token with each character that looks like @ or a dot (the fullwidth
// and the small commercial at, the fullwidth full stop: their skeleton is
// "@" or ".") written as one.
std::string FoldAtAndDot(const std::string& token)
{
    std::string folded;
    size_t pos = 0;
    char32_t c;
    while (pos < token.size()) {
        const size_t start = pos;
        std::string skeleton;
        if (!ReadUtf8(token, &pos, &c)) {
            folded += token[start];
            pos = start + 1;
        } else if (c >= 0x80 && AsciiSkeleton(token.substr(start, pos - start), &skeleton) &&
                   (skeleton == "@" || skeleton == ".")) {
            folded += skeleton;
        } else {
            folded.append(token, start, pos - start);
        }
    }
    return folded;
}

// The texts in the name that read as addresses: runs between blanks,
// quotes, brackets, commas, semicolons and colons that hold an @, or a
// character that looks like one, with text on both sides (a dot at the end
// is a sentence's, not the address's).
std::vector<std::string> AddressesIn(const std::string& text)
{
    std::vector<std::string> found;
    const char* const kBreaks = " \t\r\n\"'<>()[],;:";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t begin = text.find_first_not_of(kBreaks, pos);
        if (begin == std::string::npos) break;
        size_t end = text.find_first_of(kBreaks, begin);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(begin, end - begin);
        while (!token.empty() && token.back() == '.') token.pop_back();
        bool ascii = true;
        for (char c : token) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        const std::string folded = ascii ? token : FoldAtAndDot(token);
        size_t at = folded.find('@');
        if (at != std::string::npos && at > 0 && at + 1 < folded.size()) found.push_back(token);
        pos = end;
    }
    return found;
}

// Default ignorable and direction-changing characters (ICU's data), and the
// Braille blank, which shows as a space and is none.
bool IsInvisible(char32_t c)
{
    if (c < 0xA0) return false;
    return c == 0x2800 || CharacterTraitsOf(c).invisible;
}

bool BreaksWord(char32_t c)
{
    return c == 0xA0 || (c >= 0x2000 && c <= 0x206F && !IsInvisible(c)) || (c >= 0x3000 && c <= 0x303F);
}

// A letter, digit or mark of a word: not a separator, not invisible.
bool InWord(char32_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return !BreaksWord(c) && !IsInvisible(c);
}

// True when the invisible character at i of a name is one its script's
// spelling calls for: a zero width joiner or non-joiner after a virama
// (Malayalam writes its chillu letters so at the end of a word, Kannada an
// explicit virama), a non-joiner between letters that join on both sides
// of it (the contexts IDNA allows them in, RFC 5892 appendix A), and zero
// width spaces between two letters of a script written without spaces
// (Khmer text often has two in a row). At the start of a word, between
// Latin letters or at the ends of a space-less run, they are findings.
bool CalledForBySpelling(const std::vector<char32_t>& chars, size_t i)
{
    const char32_t c = chars[i];
    if (c == 0x200B) {
        size_t begin = i, end = i;
        while (begin > 0 && chars[begin - 1] == 0x200B) --begin;
        while (end < chars.size() && chars[end] == 0x200B) ++end;
        return begin > 0 && end < chars.size() && InWord(chars[begin - 1]) &&
               CharacterTraitsOf(chars[begin - 1]).withoutSpaces && CharacterTraitsOf(chars[end]).withoutSpaces;
    }
    if ((c != 0x200C && c != 0x200D) || i == 0 || !InWord(chars[i - 1])) return false;
    if (CharacterTraitsOf(chars[i - 1]).virama) return true;
    if (c == 0x200D || i + 1 >= chars.size()) return false;
    size_t j = i;
    JoiningType left = JoiningType::None, right = JoiningType::None;
    while (j > 0 && (left = CharacterTraitsOf(chars[j - 1]).joining) == JoiningType::Transparent) --j;
    size_t k = i + 1;
    while (k < chars.size() && (right = CharacterTraitsOf(chars[k]).joining) == JoiningType::Transparent) ++k;
    return (left == JoiningType::Left || left == JoiningType::Dual) &&
           (right == JoiningType::Right || right == JoiningType::Dual);
}

// Words for the script test: runs between ASCII characters other than
// letters and digits, the no-break space, the general punctuation block
// (its invisible characters aside, which must not hide a mixture) and the
// CJK punctuation block.
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c;
        bool breaks = false;
        if (!ReadUtf8(text, &pos, &c)) {
            pos = start + 1;
        } else if (c < 0x80) {
            breaks = !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        } else {
            breaks = BreaksWord(c);
        }
        if (breaks) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.append(text, start, pos - start);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The library takes a group ("team: a@x, b@y;") as one recipient whose
// address is the whole group; its members are the addresses to look at.
std::vector<std::string> MemberAddresses(const std::string& address)
{
    const size_t colon = address.find(':');
    const size_t at = address.find('@');
    if (colon == std::string::npos || (at != std::string::npos && at < colon) || address.back() != ';') {
        return {address};
    }
    std::vector<std::string> members;
    size_t pos = colon + 1;
    while (pos < address.size()) {
        size_t end = address.find_first_of(",;", pos);
        if (end == std::string::npos) end = address.size();
        std::string member = address.substr(pos, end - pos);
        size_t begin = member.find_first_not_of(" \t");
        size_t last = member.find_last_not_of(" \t");
        if (begin != std::string::npos) members.push_back(member.substr(begin, last - begin + 1));
        pos = end + 1;
    }
    return members;
}

struct Rules {
    const std::string& line;
    const std::vector<std::string>& syntaxErrors;
    std::vector<CheckFinding>* pFindings;
    size_t index = 0;

    void Add(const char* pszReason, const std::string& evidence)
    {
        for (const CheckFinding& f : *pFindings) {
            if (f.recipient == index && f.reason == pszReason && f.evidence == evidence) return;
        }
        pFindings->push_back({index, pszReason, evidence});
    }

    void NameAddresses(const Recipient& r)
    {
        if (!r.displayName) return;
        const std::string& name = *r.displayName;
        for (const std::string& found : AddressesIn(name)) {
            bool extra = false;
            for (const std::string& error : syntaxErrors) {
                extra = extra ||
                        (error.find(found) != std::string::npos && name.find("(" + error + ")") != std::string::npos);
            }
            // The recipient's own address again ("a@x <a@x>", as mailing
            // lists write it) deceives no one.
            if (r.address && SameAddress(found, *r.address)) continue;
            Add(extra ? "extra-address" : "name-address", found);
        }
    }

    void AddressShape(const Recipient& r)
    {
        if (!r.address) return;
        for (const std::string& member : MemberAddresses(*r.address)) AddressShape(member);
    }

    void AddressShape(const std::string& address)
    {
        const size_t first = address.find('@');
        const size_t last = address.rfind('@');
        const size_t lastMark = address.find_last_of("@<>", last == std::string::npos ? 0 : last - 1);
        if (last != std::string::npos && last > 0 && lastMark != std::string::npos) {
            // The library gives a quoted local part without its quotes: look
            // for it, quoted, before the domain in the line.
            const std::string local = address.substr(0, last);
            const std::string quoted = "\"" + local + "\"" + address.substr(last);
            size_t open = line.find('"');
            bool wasQuoted = false;
            while (open != std::string::npos && !wasQuoted) {
                std::string unescaped;
                size_t close = open + 1;
                for (; close < line.size() && line[close] != '"'; ++close) {
                    if (line[close] == '\\' && close + 1 < line.size()) ++close;
                    unescaped += line[close];
                }
                if (close >= line.size()) break;
                wasQuoted = unescaped == local && close + 1 < line.size() && line[close + 1] == '@';
                open = line.find('"', close + 1);
            }
            if (wasQuoted) {
                Add("quoted-local-part", quoted);
                return;
            }
        }
        if (first != last) Add("several-at", address);
        // Encoded words belong in names and comments only; in an address a
        // reader that decodes them anyway shows what the attacker chose.
        const size_t word = address.find("=?");
        if (word != std::string::npos && address.find("?=", word + 2) != std::string::npos) {
            Add("encoded-address", address);
        }
    }

    void Invisible(const Recipient& r)
    {
        for (auto [pField, pszWhat] : {std::pair{&r.displayName, "display name"}, {&r.address, "address"}}) {
            if (!*pField) continue;
            const std::string& text = **pField;
            std::vector<char32_t> chars;
            size_t pos = 0;
            char32_t c;
            while (pos < text.size()) {
                if (!ReadUtf8(text, &pos, &c)) {
                    ++pos;
                    c = 0;
                }
                chars.push_back(c);
            }
            // A name is text of a language; an address has no spelling
            // that calls for an invisible character.
            const bool name = pField == &r.displayName;
            for (size_t i = 0; i < chars.size(); ++i) {
                if (!IsInvisible(chars[i]) || (name && CalledForBySpelling(chars, i))) continue;
                Add("invisible",
                    CodePointName(chars[i]) + " in the " + pszWhat + " at character " + std::to_string(i + 1));
            }
        }
    }

    void Scripts(const Recipient& r)
    {
        for (const std::optional<std::string>* pField : {&r.displayName, &r.address}) {
            if (!*pField) continue;
            for (const std::string& word : WordsOf(**pField)) {
                std::string scripts;
                if (WordMixesScripts(word, &scripts)) Add("mixed-script", word + " (" + scripts + ")");
            }
        }
    }

    void Punycode(const Recipient& r)
    {
        if (!r.address) return;
        for (const std::string& member : MemberAddresses(*r.address)) Punycode(member);
    }

    void Punycode(const std::string& address)
    {
        size_t at = address.rfind('@');
        std::string domain = at == std::string::npos ? address : address.substr(at + 1);
        size_t pos = 0;
        while (pos <= domain.size()) {
            size_t dot = domain.find('.', pos);
            if (dot == std::string::npos) dot = domain.size();
            std::string label = domain.substr(pos, dot - pos);
            std::string unicode, scripts;
            bool ascii = true;
            for (char c : label) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (!ascii) {
                // A label in Unicode as written: its mixture of scripts is
                // the address's own (Scripts); a label wholly in another
                // script may look like an ASCII one.
                bool mixed = false;
                for (const std::string& word : WordsOf(label)) mixed = mixed || WordMixesScripts(word, &scripts);
                std::string lookAlike;
                if (!mixed && LooksLikeAsciiLabel(label, &lookAlike)) {
                    Add("unicode-look-alike", label + " (looks like " + lookAlike + ")");
                }
            } else if (label.size() > 4 && SameAddress(label.substr(0, 4), "xn--") &&
                       PunycodeLabelToUnicode(label, &unicode)) {
                bool mixed = false;
                for (const std::string& word : WordsOf(unicode)) {
                    if (WordMixesScripts(word, &scripts)) {
                        Add("punycode-mixed-script", label + " = " + unicode + " (" + scripts + ")");
                        mixed = true;
                        break;
                    }
                }
                std::string lookAlike;
                if (!mixed && LooksLikeAsciiLabel(unicode, &lookAlike)) {
                    Add("punycode-look-alike", label + " = " + unicode + " (looks like " + lookAlike + ")");
                }
            }
            pos = dot + 1;
        }
    }

    // Encoded words left in a decoded name did not decode: a finding, and
    // the name is checked again as lenient readers show it.
    void UndecodedWords(const Recipient& r)
    {
        if (!r.displayName || r.displayName->find("=?") == std::string::npos) return;
        std::vector<LenientWord> words;
        Recipient lenient = r;
        lenient.displayName = ReadWordsLeniently(*r.displayName, &words);
        if (words.empty()) return;
        for (const LenientWord& w : words) Add("undecoded-word", w.word + " (read leniently: " + w.leniently + ")");
        NameAddresses(lenient);
        Invisible(lenient);
        Scripts(lenient);
    }
};

}  // namespace

namespace {

// Address text of the line that the library kept neither as an address
// nor in a name ("alice@x(<bob@y>" gives alice@x alone): what one reader
// shows and another drops. Encoded words are left out, whole, whatever
// specials their text holds; their text is checked once decoded, in the
// name.
void DroppedAddresses(const std::vector<Recipient>& recipients, const std::string& line,
                      std::vector<CheckFinding>* pFindings)
{
    if (recipients.empty()) return;
    const ProtectedLine withoutWords = ProtectEncodedWords(line);
    for (std::string found : AddressesIn(withoutWords.text)) {
        found = RestoreEncodedWords(found, withoutWords);
        if (found.find("=?") != std::string::npos) continue;
        bool kept = false;
        size_t owner = 0;
        for (size_t i = 0; i < recipients.size() && !kept; ++i) {
            for (const std::optional<std::string>* pField : {&recipients[i].address, &recipients[i].displayName}) {
                kept = kept || (*pField && (*pField)->find(found) != std::string::npos);
            }
            // The recipient written last before the text owns the finding.
            if (recipients[i].address && line.find(*recipients[i].address) < line.find(found)) owner = i;
        }
        if (!kept) pFindings->push_back({owner, "dropped-address", found});
    }
}

}  // namespace

std::vector<CheckFinding> CheckRecipients(const std::vector<Recipient>& recipients, const std::string& line,
                                          const std::vector<std::string>& syntaxErrors, bool namesDecoded)
{
    std::vector<CheckFinding> findings;
    Rules rules{line, syntaxErrors, &findings};
    for (size_t i = 0; i < recipients.size(); ++i) {
        rules.index = i;
        const Recipient& r = recipients[i];
        rules.NameAddresses(r);
        rules.AddressShape(r);
        rules.Invisible(r);
        rules.Scripts(r);
        rules.Punycode(r);
        if (namesDecoded) rules.UndecodedWords(r);
    }
    DroppedAddresses(recipients, line, &findings);
    return findings;
}

std::string ShowInvisible(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    char32_t c;
    while (pos < text.size()) {
        size_t start = pos;
        if (!ReadUtf8(text, &pos, &c)) {
            out += text[start];
            pos = start + 1;
        } else if (IsInvisible(c)) {
            out += "<" + CodePointName(c) + ">";
        } else {
            out.append(text, start, pos - start);
        }
    }
    return out;
}
