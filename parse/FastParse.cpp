// FastParse.cpp: the one-pass parse of plain Internet recipient lines.
//
// Why each shape gives what the scanner and grammar give (recipient.l,
// recipient.y; the fastpath fuzz target checks it input by input):
// - Every byte of an entry taken is one of the classes below; a semicolon,
//   an equals sign or slash outside the forms that hold them, a colon but
//   after a type word, a bar, hash or dot in a name, CR or LF, a zero byte
//   or any other byte leaves the entry (and the rest of the line) to the
//   full path. Without them no rule but smtp, type-prefix, exchange,
//   ms-path, angle-open, angle-close, the name pieces, the comment and the
//   separator can match where a token starts here, and none reaches past
//   the entry: but for a type word's colon, after which the group rule
//   reads on to a ";" unless another ":" comes first, which is looked for
//   to the end of the line.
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
    kAlnum = 64,  // letters and digits: type words, and the parts of a mail path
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
        t[c] = k;
    }
    return t;
}();

// One entry as found: the name as it will be stored (or as written between
// quotes, to be unescaped), and the address.
struct Entry {
    std::string_view name;
    std::string_view address;
    std::string_view type = "SMTP";
    bool bEscaped = false;  // name is a quoted text with backslashes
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
        if (StartsAddress()) return TakeBare(entry);
        return TakeNameWords(entry) && TakeAngleAfterName(entry);
    }

    // Whether an address begins here rather than a name: a run of dot-atom
    // bytes before "@", or a word of letters and digits before ":" (a type
    // prefix) or "/" (a mail path).
    bool StartsAddress() const
    {
        const unsigned char* p = m_p;
        bool bAlnum = true;
        for (; p != m_pEnd && (kClasses[*p] & kDotAtom); ++p) bAlnum = bAlnum && (kClasses[*p] & kAlnum);
        return p != m_pEnd && p != m_p && (*p == '@' || (bAlnum && (*p == ':' || *p == '/')));
    }

    // What the scanner takes as one address where StartsAddress is true:
    // local@domain (smtp), a type word before local@domain or an Exchange
    // name (type-prefix, then smtp or exchange), or three words of letters
    // and digits between two slashes (ms-path).
    bool TakeAnyAddress(Entry& entry)
    {
        const unsigned char* const pStart = m_p;
        while (Is(kAlnum)) ++m_p;
        if (m_p != pStart && m_p != m_pEnd && *m_p == ':') {
            // word: and a ";" before any further ":" is a group (one
            // token across separators), even in the rest of the line.
            for (const unsigned char* p = m_p + 1; p != m_pEnd && *p != ':'; ++p)
                if (*p == ';') return false;
            entry.type = From(pStart);
            ++m_p;
            if (m_p != m_pEnd && *m_p == '/') return TakeExchange(entry);
            return TakeAddress(entry);
        }
        if (m_p != pStart && m_p != m_pEnd && *m_p == '/') {
            m_p = pStart;
            return TakeMailPath(entry);
        }
        m_p = pStart;
        return TakeAddress(entry);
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
        ++m_p;
        const unsigned char* const pDomain = m_p;
        while (Is(kDotAtom)) ++m_p;
        if (m_p == pDomain || (m_p != m_pEnd && *m_p == '@')) return false;
        entry.address = From(pStart);
        return true;
    }

    // local@domain, with a comment after it or without; blanks after it
    // only before a separator.
    bool TakeBare(Entry& entry)
    {
        if (m_bLeadingBlanks || !TakeAnyAddress(entry)) return false;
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
            pLast = m_p;
            SkipBlanks();
            if (m_p == m_pEnd) return false;
            if (*m_p == '<') break;
        }
        entry.name = std::string_view(reinterpret_cast<const char*>(pStart), static_cast<size_t>(pLast - pStart));
        m_p = pLast;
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
    const unsigned char* m_pEntry;  // the start of the entry in hand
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
