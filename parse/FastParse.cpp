// FastParse.cpp: the one-pass parse of the common recipient lines.
//
// Why each shape gives what the scanner and grammar give (recipient.l,
// recipient.y; the fastpath fuzz target checks it input by input):
// - Every byte of an entry taken is one of the classes below; a semicolon,
//   an equals sign or slash outside the forms that hold them, a colon but
//   after a type word or a group's name, a bar, hash or dot in a name (a
//   hash only opens a cc:Mail name), CR or LF, a zero byte
//   or any other byte leaves the entry (and the rest of the line) to the
//   full path. Without them no rule but smtp, type-prefix, exchange,
//   ms-path, angle-open, angle-close, the name pieces, the comment and the
//   separator, and the rules of the forms below, can match where a token
//   starts here, and none reaches past the entry: but for a colon, after
//   which the group rule reads on to a ";" unless another ":" comes
//   first, which is looked for to the end of the line (and taken as a
//   group where it is one).
// - word:local@domain and word:/o=../ou=../cn=.. (the word of letters and
//   digits): TYPE_PREFIX, then SMTP_ADDR or EX_ADDR, the type as typed;
//   /o=../cn=.. without a word after "<" is not taken. a/b/c of letters
//   and digits: ms-path, type MS (a longer dot-atom run or a fourth part
//   would change the token, and is not taken).
// - local@domain, both runs of dot-atom bytes, followed by a byte that is
//   not one: smtp is the longest match (only it and rules that need a
//   second "@", a bar before the "@" or a colon reach past the "@"), at top
//   level and inside angle brackets alike, so the grammar sees SMTP_ADDR:
//   type SMTP, the token as the address.
// - X400: and key=value; pairs (keys of one to five of the key bytes,
//   values runs of dot-atom bytes), up to a blank, ",", "(" or the end:
//   x400-prefix is the longest match (the group rule ends at the first
//   ";", at most as long, and comes later), and cuts the token after
//   the colon; at the pairs the x400 rule is the longest (no other rule
//   but notes-canonical, which needs a "/", reads past the "="), so the
//   grammar sees TYPE_PREFIX X400_ADDR: type X400, the pairs as the
//   address. Domain attributes (dda:) and anything else after a ";" are
//   not taken.
// - CN=w[ w]/ (or cn=), OU=w/ any number of times, O=w, /C=w once or not,
//   @w any number of times, each w a run of dot-atom bytes:
//   notes-canonical, type LNOTES. The runs end where a byte that is no
//   dot-atom byte stands, so the rule can end nowhere else; "/" after O=w
//   but before C=, two blanks, a quoted word are not taken. No other rule
//   reads past the "=" here (x400 would need a ";").
// - word:...; (a run of dot-atom bytes, then a colon, then up to the
//   first ";" with no ":" before it): the group rule is the longest (of
//   the rules that read past a colon, type-prefix stops at it, x400-prefix
//   is only X400:, ngw-bracketed needs a "["), one SMTP_ADDR of every byte
//   as written; the bytes inside are none that the unquoting changes (no
//   quote, backslash, "(" or "[") and no angle bracket, CR, LF or zero
//   byte. After name words and their blanks (Project X: a@b;), the phrase
//   keeps the words and the blanks after them as the name; nothing but a
//   separator or the end may follow, since a second name would be a
//   syntax error. X400 as the group's name is not taken as a group (the
//   x400-prefix rule is as long and earlier).
// - #w (w a run of dot-atom bytes) before a blank, "," or the end: ccmail
//   (ATOM is as long and later; smtp, group, ms-path and notes-bar would
//   need "@", ":", "/" or "|" after the run, and "|" is in it). Name words
//   after it are WHITESPACE and ATOM tokens (no dot, colon, "<" or "=" in
//   them, so no GroupWise, type or X.400 rule matches at them or at the
//   blanks), the first blanks dropped, the rest kept as written; they end
//   at a separator or at the very end.
// - name <head.part.part...> (name of blanks, letters, digits, "-" and
//   "_", one blank before "<"; head of two or more letters, digits, "-"
//   and "_", a second part of two or more, one part more at least):
//   ngw-named is the only rule that reads past " <" and the token ends at
//   the ">"; the grammar splits it at the first " <" (the name holds no
//   "<"): name, type NGW, the address inside. Not taken after blanks at
//   the start of the line (they would be in the name) nor with blanks
//   after it at the end (they would be a name of their own). Where the
//   angle holds an Internet address the token cannot be GroupWise (no "@",
//   ":" or "/" in it), so the two shapes never meet.
// - Blanks before and after "<", before and after ">" and around "," are
//   part of those tokens; blanks between name words are a WHITESPACE token
//   kept in the name as written; blanks at the very start of a line are a
//   WHITESPACE that the name drops (and before a bare address, a display
//   name of its own: that line is left to the full path).
// - A quoted name is one QUOTED_STRING (at least one byte inside); the
//   unquoting of the name drops the quotes and gives the byte after each
//   backslash, as long as the text holds no "(" or "[".
// - local@domain (text): a comment, stripped of its parentheses; the text
//   holds no byte the unquoting changes.
// - Empty places (",,", a leading or trailing ",") give no recipient; a
//   line of blanks alone gives an empty one, and goes to the full path.
// - The rest of a line after the entries taken starts past a separator and
//   the blanks and folds it takes: a token starts there in INITIAL with an
//   empty state stack, and the grammar has completed every recipient
//   before, so the scanner and grammar parse the rest alone as they would
//   within the line, and print for it what they would print for the line.
#include "FastParse.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "Recip.h"
#include "RecipArena.h"
#include "ScannerCommon.h"

namespace {

std::atomic<bool> g_bFastParse{true};

enum : uint8_t {
    kDotAtom = 1,     // a byte of local parts and domains (recipient.l's dotchar)
    kNameWord = 2,    // a byte of an unquoted name word
    kQuoted = 4,      // a byte inside quotes other than the backslash
    kEscaped = 8,     // a byte after a backslash inside quotes
    kCommented = 16,  // a byte inside a comment
    kBlank = 32,
    kAlnum = 64,      // letters and digits: type words, and the parts of a mail path
    kNameChar = 128,  // letters, digits, "-" and "_": GroupWise names and addresses
};

constexpr bool In(unsigned c, const char* set)
{
    for (; *set; ++set)
        if (static_cast<unsigned char>(*set) == c) return true;
    return false;
}

constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned c = 0; c < 256; ++c) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool high = c >= 0x80;
        // Bytes no shape inside quotes or comments may hold: the ones the
        // line is cut or unquoted by differently.
        const bool never = c == 0 || In(c, "\r\n([:;");
        uint8_t k = 0;
        if (alnum || high || In(c, "!#$%&'*+-?^_{|}~`.")) k |= kDotAtom;
        if (alnum || high || In(c, "'-_")) k |= kNameWord;
        if (!never && c != '"' && c != '\\') k |= kQuoted;
        if (!never && c < 0x80) k |= kEscaped;
        if (!never && c != '"' && c != '\\' && c != ')') k |= kCommented;
        if (c == ' ' || c == '\t') k |= kBlank;
        if (alnum) k |= kAlnum;
        if (alnum || c == '-' || c == '_') k |= kNameChar;
        t[c] = k;
    }
    return t;
}();

// The bytes of an X.400 attribute key.
constexpr std::array<bool, 256> kX400Keys = [] {
    std::array<bool, 256> t{};
    for (unsigned c = 0; c < 256; ++c) t[c] = In(c, "-.1234acdginopstuxy");
    return t;
}();

// One entry as found: the name as it will be stored (or as written between
// quotes, to be unescaped), and the address.
struct Entry {
    std::string_view name;
    std::string_view address;
    std::string_view type = "SMTP";
    bool bEscaped = false;  // name is a quoted text with backslashes
    bool bGroup = false;    // a name and a group after it: no angle address follows
};

// Entries found and not yet made into recipients.
constexpr size_t kPending = 32;

class LineScan {
public:
    explicit LineScan(std::string_view line)
        : m_pBegin(reinterpret_cast<const unsigned char*>(line.data())),
          m_p(m_pBegin),
          m_pEnd(m_p + line.size()),
          m_pEntry(m_pBegin)
    {
    }

    // Finds the next entry; false at the end of the line (bEnd) or at
    // anything this pass does not take (!bEnd).
    bool Next(Entry& entry, bool& bEnd)
    {
        bEnd = false;
        const unsigned char* const pStart = m_p;
        SkipBlanks();
        if (pStart == m_pBegin && m_p != pStart) {
            // Blanks at the very start: a line of blanks alone is one
            // empty recipient, and before a bare address they are a name.
            if (m_p == m_pEnd) return false;
            m_bLeadingBlanks = true;
        }
        while (m_p != m_pEnd && *m_p == ',') {
            ++m_p;
            SkipSeparatorBlanks();
            m_bLeadingBlanks = false;
            m_bAfterSeparator = true;
        }
        if (m_p == m_pEnd) {
            bEnd = true;
            return false;
        }
        m_pEntry = m_bAfterSeparator ? m_p : m_pBegin;
        entry = Entry();
        if (!TakeEntry(entry)) return false;
        m_bLeadingBlanks = false;
        // After the entry: its end, or a separator.
        SkipBlanks();
        return m_p == m_pEnd || *m_p == ',';
    }

    // Where the entry the pass stopped at begins: past the separator before
    // it and its blanks, where the scanner starts its next token at top
    // level and the grammar has completed every recipient before; the
    // line's start when no separator came before it.
    size_t RestOffset() const { return static_cast<size_t>(m_pEntry - m_pBegin); }

private:
    bool Is(uint8_t k) const { return m_p != m_pEnd && (kClasses[*m_p] & k); }
    void SkipBlanks()
    {
        while (Is(kBlank)) ++m_p;
    }
    // The blanks the separator token takes after its comma, folds (CR LF
    // before a blank) included: where the rest of a line may begin.
    void SkipSeparatorBlanks()
    {
        for (;;) {
            if (Is(kBlank)) {
                ++m_p;
            } else if (m_pEnd - m_p >= 3 && m_p[0] == '\r' && m_p[1] == '\n' && (kClasses[m_p[2]] & kBlank)) {
                m_p += 3;
            } else {
                return;
            }
        }
    }
    const char* Here() const { return reinterpret_cast<const char*>(m_p); }
    std::string_view From(const unsigned char* p) const
    {
        return std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(m_p - p));
    }

    bool TakeEntry(Entry& entry)
    {
        const unsigned char c = *m_p;
        if (c == '<') return TakeAngle(entry);
        if (c == '"') return TakeQuotedName(entry) && TakeAngleAfterName(entry);
        if (!Is(kDotAtom)) return false;
        if (c == '#' && !StartsAddress()) return TakeCcMail(entry);
        if (StartsNotes()) return TakeBare(entry);
        if (StartsAddress()) return TakeBare(entry);
        const unsigned char* const pStart = m_p;
        if (TakeNameWords(entry) && (entry.bGroup || TakeAngleAfterName(entry))) return true;
        // Not a name and an Internet address: maybe a name and a GroupWise
        // address in angle brackets, as one token.
        m_p = pStart;
        entry = Entry();
        return TakeGroupWiseNamed(entry);
    }

    // The run of dot-atom bytes from m_p: where it ends and the classes
    // all its bytes share, kept for the address that may follow.
    void ScanRun()
    {
        if (m_pRun == m_p) return;
        const unsigned char* p = m_p;
        uint8_t all = 0xff;
        for (; p != m_pEnd && (kClasses[*p] & kDotAtom); ++p) all &= kClasses[*p];
        m_pRun = m_p;
        m_pRunEnd = p;
        m_runClasses = all;
    }

    // Whether an address begins here rather than a name: a run of dot-atom
    // bytes before "@" or ":" (a type prefix or a group), or a word of
    // letters and digits before "/" (a mail path).
    bool StartsAddress()
    {
        ScanRun();
        const unsigned char* const p = m_pRunEnd;
        return p != m_pEnd && p != m_p && (*p == '@' || *p == ':' || ((m_runClasses & kAlnum) && *p == '/'));
    }

    // Whether a Notes canonical name begins here: CN= or cn=.
    bool StartsNotes() const
    {
        return m_pEnd - m_p >= 3 && ((m_p[0] == 'C' && m_p[1] == 'N') || (m_p[0] == 'c' && m_p[1] == 'n')) &&
               m_p[2] == '=';
    }

    // What the scanner takes as one address where StartsAddress is true:
    // local@domain (smtp), a type word before local@domain or an Exchange
    // name (type-prefix, then smtp or exchange), or three words of letters
    // and digits between two slashes (ms-path).
    bool TakeAnyAddress(Entry& entry)
    {
        const unsigned char* const pStart = m_p;
        if (StartsNotes()) return TakeNotes(entry);
        ScanRun();
        m_p = m_pRunEnd;
        const bool bAlnum = m_runClasses & kAlnum;
        if (m_p == pStart || m_p == m_pEnd) return false;
        if (*m_p == '@') return TakeDomain(pStart, entry);
        if (*m_p == ':') {
            const std::string_view word = From(pStart);
            ++m_p;
            // X400: before an attribute list, or left to the full path.
            if (word == "X400") return TakeX400(entry);
            // word: and a ";" before any further ":" is a group (one
            // token across separators), even in the rest of the line.
            for (const unsigned char* p = m_p; p != m_pEnd && *p != ':'; ++p)
                if (*p == ';') return TakeGroup(pStart, p, entry);
            if (!bAlnum) return false;
            entry.type = word;
            if (m_p != m_pEnd && *m_p == '/') return TakeExchange(entry);
            return TakeAddress(entry);
        }
        if (*m_p != '/' || !bAlnum) return false;
        m_p = pStart;
        return TakeMailPath(entry);
    }

    // name:...; from pName, m_p past the colon, pSemi at the first ";"
    // with no ":" before it: the group, every byte of it as written, none
    // of them one the unquoting changes or a bracket.
    bool TakeGroup(const unsigned char* pName, const unsigned char* pSemi, Entry& entry)
    {
        for (; m_p != pSemi; ++m_p)
            if (!(kClasses[*m_p] & kQuoted) || *m_p == '<' || *m_p == '>') return false;
        ++m_p;
        entry.address = From(pName);
        return true;
    }

    // The attribute list after X400: (m_p): key=value; pairs, keys of one
    // to five key bytes, values runs of dot-atom bytes, up to a blank, a
    // separator, a comment or the end.
    bool TakeX400(Entry& entry)
    {
        const unsigned char* const pList = m_p;
        do {
            const unsigned char* const pKey = m_p;
            while (m_p != m_pEnd && kX400Keys[*m_p]) ++m_p;
            if (m_p == pKey || m_p - pKey > 5 || m_p == m_pEnd || *m_p != '=') return false;
            ++m_p;
            const unsigned char* const pValue = m_p;
            while (Is(kDotAtom)) ++m_p;
            if (m_p == pValue || m_p == m_pEnd || *m_p != ';') return false;
            ++m_p;
        } while (m_p != m_pEnd && !Is(kBlank) && *m_p != ',' && *m_p != '(');
        entry.type = "X400";
        entry.address = From(pList);
        return true;
    }

    // A run of dot-atom bytes.
    bool TakeDotWord()
    {
        const unsigned char* const pWord = m_p;
        while (Is(kDotAtom)) ++m_p;
        return m_p != pWord;
    }
    bool TakeByte(unsigned char c)
    {
        if (m_p == m_pEnd || *m_p != c) return false;
        ++m_p;
        return true;
    }
    // Two bytes of a key, in either of its cases, and "=".
    bool TakeKey(const char* pszUpper, const char* pszLower)
    {
        if (m_pEnd - m_p < 3 || m_p[2] != '=') return false;
        if (!(m_p[0] == pszUpper[0] && m_p[1] == pszUpper[1]) && !(m_p[0] == pszLower[0] && m_p[1] == pszLower[1]))
            return false;
        m_p += 3;
        return true;
    }

    // CN=word[ word]/, OU=word/ any number of times, O=word, /C=word once
    // or not, @word any number of times: the Notes canonical name, each
    // word a run of dot-atom bytes.
    bool TakeNotes(Entry& entry)
    {
        const unsigned char* const pStart = m_p;
        m_p += 3;
        if (!TakeDotWord()) return false;
        if (m_p != m_pEnd && *m_p == ' ' && (++m_p, !TakeDotWord())) return false;
        if (!TakeByte('/')) return false;
        while (TakeKey("OU", "ou"))
            if (!TakeDotWord() || !TakeByte('/')) return false;
        if (m_pEnd - m_p < 2 || (m_p[0] != 'O' && m_p[0] != 'o') || m_p[1] != '=') return false;
        m_p += 2;
        if (!TakeDotWord()) return false;
        if (TakeByte('/') &&
            !((m_pEnd - m_p >= 2 && (m_p[0] == 'C' || m_p[0] == 'c') && m_p[1] == '=') && (m_p += 2, TakeDotWord())))
            return false;
        while (TakeByte('@'))
            if (!TakeDotWord()) return false;
        entry.type = "LNOTES";
        entry.address = From(pStart);
        return true;
    }

    // /o=value, once /ou=value, then /cn=value once or more (the keys in
    // these cases only); the values are runs of dot-atom bytes.
    bool TakeExchange(Entry& entry)
    {
        const unsigned char* const pStart = m_p;
        bool bUnit = false;
        bool bName = false;
        for (bool bFirst = true; m_p != m_pEnd && *m_p == '/'; bFirst = false) {
            ++m_p;
            const unsigned char* const pKey = m_p;
            while (Is(kAlnum)) ++m_p;
            const std::string_view key = From(pKey);
            if (m_p == m_pEnd || *m_p != '=') return false;
            if (bFirst) {
                if (key != "o" && key != "O") return false;
            } else if (key == "cn" || key == "CN") {
                bName = true;
            } else if (bName || bUnit || (key != "ou" && key != "OU")) {
                return false;
            } else {
                bUnit = true;
            }
            ++m_p;
            const unsigned char* const pValue = m_p;
            while (Is(kDotAtom)) ++m_p;
            if (m_p == pValue) return false;
        }
        if (!bName) return false;
        // The type is the word before it, as typed.
        entry.address = From(pStart);
        return true;
    }

    // word/word/word, letters and digits, followed by neither another
    // dot-atom byte nor a slash.
    bool TakeMailPath(Entry& entry)
    {
        const unsigned char* const pStart = m_p;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                if (m_p == m_pEnd || *m_p != '/') return false;
                ++m_p;
            }
            const unsigned char* const pWord = m_p;
            while (Is(kAlnum)) ++m_p;
            if (m_p == pWord) return false;
        }
        if (Is(kDotAtom) || (m_p != m_pEnd && *m_p == '/')) return false;
        entry.type = "MS";
        entry.address = From(pStart);
        return true;
    }

    // local@domain, ending before a byte that is neither a dot-atom byte
    // nor "@".
    bool TakeAddress(Entry& entry)
    {
        const unsigned char* const pStart = m_p;
        while (Is(kDotAtom)) ++m_p;
        if (m_p == pStart || m_p == m_pEnd || *m_p != '@') return false;
        return TakeDomain(pStart, entry);
    }

    // The "@" at m_p and the domain after the local part from pLocal.
    bool TakeDomain(const unsigned char* pLocal, Entry& entry)
    {
        const unsigned char* const pStart = pLocal;
        ++m_p;
        const unsigned char* const pDomain = m_p;
        while (Is(kDotAtom)) ++m_p;
        if (m_p == pDomain || (m_p != m_pEnd && *m_p == '@')) return false;
        entry.address = From(pStart);
        return true;
    }

    // local@domain, with a comment after it or without; blanks after it
    // only before a separator.
    bool TakeBare(Entry& entry) { return !m_bLeadingBlanks && TakeAnyAddress(entry) && TakeAddressTail(entry); }

    // After an address: a comment, or nothing but blanks before a
    // separator.
    bool TakeAddressTail(Entry& entry)
    {
        const unsigned char* const pAfter = m_p;
        SkipBlanks();
        if (m_p != m_pEnd && *m_p == '(') {
            ++m_p;
            const unsigned char* const pText = m_p;
            while (Is(kCommented)) ++m_p;
            if (m_p == m_pEnd || *m_p != ')') return false;
            entry.name = From(pText);
            ++m_p;
            // Blanks after the comment at the end of the line would stay
            // in the name.
            const unsigned char* const pClose = m_p;
            SkipBlanks();
            if (m_p == m_pEnd && m_p != pClose) return false;
            m_p = pClose;
            return true;
        }
        // Blanks after the address at the end of the line are a name of
        // their own.
        if (m_p == m_pEnd && m_p != pAfter) return false;
        m_p = pAfter;
        return true;
    }

    // "<" local@domain ">", blanks allowed inside.
    bool TakeAngle(Entry& entry)
    {
        ++m_p;
        SkipBlanks();
        if (!StartsAddress() || !TakeAnyAddress(entry)) return false;
        SkipBlanks();
        if (m_p == m_pEnd || *m_p != '>') return false;
        ++m_p;
        return true;
    }

    bool TakeAngleAfterName(Entry& entry)
    {
        SkipBlanks();
        return m_p != m_pEnd && *m_p == '<' && TakeAngle(entry);
    }

    // Words of name bytes with blanks between them, up to the blanks
    // before "<".
    bool TakeNameWords(Entry& entry)
    {
        const unsigned char* const pStart = m_p;
        const unsigned char* pLast = m_p;
        for (;;) {
            const unsigned char* const pWord = m_p;
            while (Is(kNameWord)) ++m_p;
            if (m_p == pWord) return false;
            if (m_p != m_pEnd && *m_p == ':' && pWord != pStart) return TakeNamedGroup(pStart, pWord, entry);
            pLast = m_p;
            SkipBlanks();
            if (m_p == m_pEnd) return false;
            if (*m_p == '<') break;
        }
        entry.name = std::string_view(reinterpret_cast<const char*>(pStart), static_cast<size_t>(pLast - pStart));
        m_p = pLast;
        return true;
    }

    // #word (ccmail), then a name of plain words, a comment or nothing.
    bool TakeCcMail(Entry& entry)
    {
        if (m_bLeadingBlanks) return false;
        const unsigned char* const pStart = m_p;
        ++m_p;
        if (!TakeDotWord() || (m_p != m_pEnd && !Is(kBlank) && *m_p != ',')) return false;
        entry.type = "CCMAIL";
        entry.address = From(pStart);
        const unsigned char* const pAfter = m_p;
        SkipBlanks();
        if (m_p == pAfter || !Is(kNameWord)) {
            m_p = pAfter;
            return TakeAddressTail(entry);
        }
        const unsigned char* const pName = m_p;
        const unsigned char* pLast = m_p;
        do {
            while (Is(kNameWord)) ++m_p;
            pLast = m_p;
            SkipBlanks();
        } while (Is(kNameWord));
        // The name ends at a separator or at the end, blanks after it at
        // the end staying in it.
        if (m_p == m_pEnd ? m_p != pLast : *m_p != ',') return false;
        entry.name = std::string_view(reinterpret_cast<const char*>(pName), static_cast<size_t>(pLast - pName));
        m_p = pLast;
        return true;
    }

    // name <head.part.part...> as one token (ngw-named): the name of
    // blanks, letters, digits, "-" and "_" up to the blank before "<", the
    // address of letters, digits, "-" and "_" with a dot before each part:
    // two bytes or more before the first, two or more in the second, and
    // a third part at least.
    bool TakeGroupWiseNamed(Entry& entry)
    {
        // Blanks before it at the start of the line would be in its name.
        if (m_bLeadingBlanks) return false;
        const unsigned char* const pStart = m_p;
        while (m_p != m_pEnd && (*m_p == ' ' || (kClasses[*m_p] & kNameChar))) ++m_p;
        if (m_p - pStart < 2 || m_p == m_pEnd || *m_p != '<' || m_p[-1] != ' ') return false;
        entry.name = std::string_view(reinterpret_cast<const char*>(pStart), static_cast<size_t>(m_p - 1 - pStart));
        ++m_p;
        const unsigned char* const pAddress = m_p;
        size_t cParts = 0;
        for (;; ++cParts) {
            const unsigned char* const pPart = m_p;
            while (Is(kNameChar)) ++m_p;
            if (m_p - pPart < (cParts < 2 ? 2 : 1)) return false;
            if (m_p == m_pEnd || *m_p != '.') break;
            ++m_p;
        }
        if (cParts < 2 || !TakeByte('>')) return false;
        entry.type = "NGW";
        entry.address =
            std::string_view(reinterpret_cast<const char*>(pAddress), static_cast<size_t>(m_p - 1 - pAddress));
        // Blanks after it at the end of the line would be a name.
        const unsigned char* const pAfter = m_p;
        SkipBlanks();
        if (m_p == m_pEnd && m_p != pAfter) return false;
        m_p = pAfter;
        return true;
    }

    // Name words, then a group from the last word (pGroup, m_p at its
    // colon): the name is the words and the blanks after them, as the
    // phrase keeps them.
    bool TakeNamedGroup(const unsigned char* pName, const unsigned char* pGroup, Entry& entry)
    {
        // X400: is cut after its colon where the pairs follow.
        if (From(pGroup) == "X400") return false;
        ++m_p;
        const unsigned char* p = m_p;
        while (p != m_pEnd && *p != ':' && *p != ';') ++p;
        if (p == m_pEnd || *p != ';' || !TakeGroup(pGroup, p, entry)) return false;
        entry.name = std::string_view(reinterpret_cast<const char*>(pName), static_cast<size_t>(pGroup - pName));
        entry.bGroup = true;
        // Nothing may follow but a separator (blanks at the end would be
        // a second name).
        const unsigned char* const pAfter = m_p;
        SkipBlanks();
        if (m_p == m_pEnd ? m_p != pAfter : *m_p != ',') return false;
        m_p = pAfter;
        return true;
    }

    // A quoted name with at least one byte inside.
    bool TakeQuotedName(Entry& entry)
    {
        ++m_p;
        const unsigned char* const pText = m_p;
        for (;;) {
            if (Is(kQuoted)) {
                ++m_p;
            } else if (m_p != m_pEnd && *m_p == '\\') {
                ++m_p;
                if (!Is(kEscaped)) return false;
                ++m_p;
                entry.bEscaped = true;
            } else {
                break;
            }
        }
        if (m_p == pText || m_p == m_pEnd || *m_p != '"') return false;
        entry.name = From(pText);
        ++m_p;
        return true;
    }

    const unsigned char* const m_pBegin;
    const unsigned char* m_p;
    const unsigned char* const m_pEnd;
    const unsigned char* m_pEntry;             // the start of the entry in hand
    const unsigned char* m_pRun = nullptr;     // the last run of dot-atom bytes scanned
    const unsigned char* m_pRunEnd = nullptr;  // and its end
    uint8_t m_runClasses = 0;                  // the classes its bytes share
    bool m_bLeadingBlanks = false;
    bool m_bAfterSeparator = false;
};

// A guess at how many recipients a line holds, as the full path makes it.
uint32_t ExpectedRecipients(size_t cch)
{
    return static_cast<uint32_t>(cch / 32 + 1 < RecipArena::kMostSlots ? cch / 32 + 1 : RecipArena::kMostSlots);
}

void Append(RecipSequence& out, RecipArena& arena, const Entry& entry)
{
    std::unique_ptr<CRecip> recip(arena.New());
    std::string_view name = entry.name;
    char local[256];
    std::string heap;
    if (entry.bEscaped) {
        char* pName = local;
        if (name.size() > sizeof local) {
            heap.resize(name.size());
            pName = &heap[0];
        }
        size_t n = 0;
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] == '\\') ++i;  // always followed by its byte here
            pName[n++] = name[i];
        }
        name = std::string_view(pName, n);
    }
    if (recip->SetParsed(name, entry.type, entry.address, &arena) != S_OK) throw std::bad_alloc();
    out.push_back(recip.get());
    recip.release();
}

}  // namespace

bool FastParseEnabled()
{
    return g_bFastParse.load(std::memory_order_relaxed);
}

void SetFastParseEnabled(bool bEnabled)
{
    g_bFastParse.store(bEnabled, std::memory_order_relaxed);
}

size_t FastParseRecipients(std::string_view line, RecipSequence* list)
{
    RecipArena arena(ExpectedRecipients(line.size()));
    return FastParseRecipients(line, list, arena);
}

size_t FastParseRecipients(std::string_view line, RecipSequence* list, RecipArena& arena)
{
    // The shared buffer size, as the scanner's run raises it (the fields it
    // unquotes are shorter than the line).
    RaiseScannerBufferSize(line.size());
    LineScan scan(line);
    Entry pending[kPending];
    size_t cPending = 0;
    // Recipients are made in batches: most lines are taken or left before
    // any is made.
    auto flush = [&] {
        // The room for the whole batch at once: a line's sequence is
        // allocated once, not grown from four to eight.
        const size_t cWanted = list->size() + cPending;
        if (cWanted > list->capacity()) list->reserve(std::max(cWanted, 2 * list->capacity()));
        for (size_t i = 0; i < cPending; ++i) Append(*list, arena, pending[i]);
        cPending = 0;
    };
    for (;;) {
        bool bEnd = false;
        Entry entry;
        if (!scan.Next(entry, bEnd)) {
            if (bEnd) break;
            // The entries before this one are made, the rest is left.
            flush();
            return scan.RestOffset();
        }
        pending[cPending++] = entry;
        if (cPending == kPending) flush();
    }
    flush();
    return line.size();
}
