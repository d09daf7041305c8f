// RecipientLookahead.cpp: the marks of the address rules that can match at
// each position, computed in one pass from the end of the text to its
// start. Each rule is a chain of runs and single characters; whether the
// rest of a chain matches after a run is known from the positions to its
// right, which the pass has already seen. Every fact below is named after
// the piece of a rule it stands for (recipient.l, the rules' names).
//
// MUST BE KEPT IN STEP WITH recipient.l. This file mirrors the scanner's
// far-reaching rules, by the groups their comments carry: [dot-word] (the
// rules left out of TOP_NODOT and ANGLE_NODOT), [far-reaching] (also left
// out of TOP_PLAIN and ANGLE_PLAIN) and [angle-close]. A mark may only be
// cleared where no rule of its group can match; a rule added to a group,
// or a changed pattern in one, changes the pass below.
// When the two drift apart the scanner's tokens differ from its reference
// rule list's: tests/parse ScannerOracle.* and ScannerLateMarks.* fail (the
// reference, tests/parse/reference/ReferenceRecipient.l, has the rules
// without the reduced start conditions).
#include "RecipientLookahead.h"

#include <cstring>

#include "RecipientLexer.h"

namespace {

// ---- the character classes of recipient.l ----------------------------------

enum : uint8_t {
    kDotChar = 1,     // dotchar: atomchar or "."
    kNgwChar = 2,     // [ \-A-Za-z0-9_], the characters of ngwhead
    kNameChar = 4,    // namechar
    kKeyChar = 8,     // the characters of x400key
    kBlankChar = 16,  // blank or tab, what lwsp ends with
};

struct ClassTable {
    uint8_t of[256] = {};
    ClassTable()
    {
        for (int c = 0x80; c < 0x100; ++c) of[c] |= kDotChar;
        for (const char* p = "!#$%&'*+-?^_{|}~`."; *p; ++p) of[static_cast<unsigned char>(*p)] |= kDotChar;
        for (int c = 0; c < 0x80; ++c) {
            const bool bAlnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            if (bAlnum) of[c] |= kDotChar | kNgwChar | kNameChar;
        }
        of[static_cast<unsigned char>('-')] |= kNgwChar | kNameChar;
        of[static_cast<unsigned char>('_')] |= kNgwChar | kNameChar;
        of[static_cast<unsigned char>(' ')] |= kNgwChar | kBlankChar;
        of[static_cast<unsigned char>('\t')] |= kBlankChar;
        for (const char* p = "-.1234acdginopstuxy"; *p; ++p) of[static_cast<unsigned char>(*p)] |= kKeyChar;
    }
};
const ClassTable kClasses;

// ---- facts about one position, for the positions to its left -----------------

enum : uint32_t {
    kQuoted = 1u << 0,                  // qstring
    kDotWord = 1u << 1,                 // dotword (also a non-empty value)
    kSemicolonFirst = 1u << 2,          // the first ":" or ";" from here is ";" (the group rule's [^:;]*";")
    kBarWord = 1u << 3,                 // inside a dotchar run: a "|" dotword follows in it (notes-bar)
    kMsTail = 1u << 4,                  // dotword "/" dotword (ms-path after its first part)
    kNameChainGt = 1u << 5,             // namechar+ ("." namechar+)* ">"
    kNameRunDotChainGt = 1u << 6,       // namechar+ "." kNameChainGt
    kNgwAfterDot = 1u << 7,             // namechar{2,} ("." namechar+)+ ">": ngwaddr ">" after its first dot
    kNgwAddrGt = 1u << 8,               // ngwaddr ">" (ngw-named, ngw-quoted)
    kBlanksGt = 1u << 9,                // {lwsp}*">" (angle-close)
    kValueSemicolon = 1u << 10,         // value? ";"
    kCnValue = 1u << 11,                // "/"(CN|cn)"="{value} (exchange)
    kValueCn = 1u << 12,                // value kCnValue
    kOuCn = 1u << 13,                   // "/"(OU|ou)"="{value} kCnValue
    kValueOuCn = 1u << 14,              // value kOuCn
    kX400Pair = 1u << 15,               // x400key "=" value ";" (x400-prefix, x400)
    kWordSlashOrg = 1u << 16,           // dotword "/" kUnitsOrg (notes-canonical)
    kUnitsOrg = 1u << 17,               // ((OU|ou)"="dotword"/")* [Oo]"="dotword
    kWordBlankWordSlashOrg = 1u << 18,  // dotword " " kWordSlashOrg
    kGwPart1 = 1u << 19,                // ngw-bracketed: namechar+ ":[" kGwPart2
    kGwPart2 = 1u << 20,                //          namechar+ "." kGwPart3
    kGwPart3 = 1u << 21,                //          namechar+ "]." kGwPart4
    kGwPart4 = 1u << 22,                //          namechar+ "@" dotchar
};

// The marks kept per position, the bits of the groups (RecipientRuleGroup).
enum : uint8_t {
    kMarkDotWordRules = kGroupDotWord,    // a rule tagged [dot-word] matches here
    kMarkOtherRules = kGroupFarReaching,  // a rule tagged [far-reaching] matches here
    kMarkAngleClose = kGroupAngleClose,   // the rule tagged [angle-close] matches here
};

// What follows a dotted word that ends before position h: the ends of the
// rules that continue after a dotword with a character that no dotword
// holds.
struct AfterWord {
    bool bAddress = false;        // "@" dotchar (smtp; notes-at continues it)
    bool bGroup = false;          // ":" [^:;]* ";" (group)
    bool bMsPath = false;         // "/" kMsTail (ms-path)
    bool bMsTail = false;         // "/" dotword
    bool bBar = false;            // "|" dotword (notes-bar)
    bool bSlashOrg = false;       // "/" kUnitsOrg
    bool bBlankSlashOrg = false;  // " " kWordSlashOrg
};

// The body of a quoted string read from a position: whether a closing
// quote ends it, where, and the facts of the three positions after it.
struct QuoteBody {
    bool bCloses = false;
    size_t close = 0;
    uint32_t after[3] = {};
};

class MarkPass {
public:
    MarkPass(std::string_view text, std::vector<uint8_t>& marks) : m_text(text), m_marks(marks) {}
    void Run();

private:
    // The byte at j, zero past the end. At serves j up to eight places after
    // the position in hand and reads without a bounds test: the pass runs
    // over the last sixteen bytes in a copy with zeros after them.
    unsigned char At(size_t j) const { return m_pBytes[j - m_firstByte]; }
    unsigned char AtAny(size_t j) const { return j < m_text.size() ? static_cast<unsigned char>(m_text[j]) : 0; }
    bool Is(size_t j, uint8_t cls) const { return (kClasses.of[At(j)] & cls) != 0; }
    bool Lit(size_t j, const char* psz) const
    {
        for (; *psz; ++psz, ++j)
            if (At(j) != static_cast<unsigned char>(*psz)) return false;
        return true;
    }
    // Facts at i + k, k = 1..7.
    uint32_t Ahead(size_t i, size_t k) const { return m_ahead[(i + k) % 8]; }
    AfterWord After(size_t h, uint32_t factsNext) const;
    uint32_t Facts(size_t i, bool bQuoted, const AfterWord* pWord);
    uint8_t Marks(size_t i, uint32_t facts, bool bQuoted, const AfterWord* pWord) const;
    bool X400Pair(size_t i) const;
    void Step(size_t i);
    bool StepInWord(size_t i);

    const std::string_view m_text;
    std::vector<uint8_t>& m_marks;
    const unsigned char* m_pBytes = nullptr;
    size_t m_firstByte = 0;
    uint32_t m_ahead[8] = {};  // the facts of the next seven positions, by position % 8
    // Carried from the right: the dotchar run and the ngwhead run that the
    // position is in, the run of x400key characters from it, the first
    // ":" or ";" to the right, the quoted-string bodies read from the next
    // two positions.
    AfterWord m_dotRun;
    size_t m_ngwEnd = 0;
    bool m_bNgwDotName = false;  // the run is followed by "." namechar
    bool m_bNgwDotTail = false;  // by "." kNgwAfterDot
    bool m_bNgwAngle = false;    // by "<", after a blank, and kNgwAddrGt
    size_t m_cchKeyRun = 0;      // at most 6
    unsigned char m_firstColonOrSemicolon = 0;
    QuoteBody m_body1, m_body2;
};

AfterWord MarkPass::After(size_t h, uint32_t factsNext) const
{
    AfterWord after;
    switch (AtAny(h)) {
    case '@': after.bAddress = (kClasses.of[AtAny(h + 1)] & kDotChar) != 0; break;
    case ':': after.bGroup = (factsNext & kSemicolonFirst) != 0; break;
    case '|': after.bBar = (factsNext & kDotWord) != 0; break;
    case ' ': after.bBlankSlashOrg = (factsNext & kWordSlashOrg) != 0; break;
    case '/':
        after.bMsPath = (factsNext & kMsTail) != 0;
        after.bMsTail = (factsNext & kDotWord) != 0;
        after.bSlashOrg = (factsNext & kUnitsOrg) != 0;
        break;
    default: break;
    }
    return after;
}

// x400key{1,5} "=" value ";": the key is the whole run of key characters.
bool MarkPass::X400Pair(size_t i) const
{
    const size_t cchKey = m_cchKeyRun;
    if (cchKey == 0 || cchKey > 5 || At(i + cchKey) != '=') return false;
    return At(i + cchKey + 1) != ';' && (Ahead(i, cchKey + 1) & kValueSemicolon);
}

uint32_t MarkPass::Facts(size_t i, bool bQuoted, const AfterWord* pWord)
{
    const unsigned char c = At(i);
    const unsigned char c1 = At(i + 1);
    const uint8_t cls = kClasses.of[c];
    const uint8_t cls1 = kClasses.of[c1];
    const uint32_t next = Ahead(i, 1);
    uint32_t facts = 0;
    if (bQuoted) facts |= kQuoted;
    if ((cls & kDotChar) || bQuoted) facts |= kDotWord;
    if (m_firstColonOrSemicolon == ';') facts |= kSemicolonFirst;
    if ((cls & kDotChar) && ((c == '|' && (next & kDotWord)) || ((cls1 & kDotChar) && (next & kBarWord))))
        facts |= kBarWord;
    if (pWord) {
        if (pWord->bMsTail) facts |= kMsTail;
        if (pWord->bSlashOrg) facts |= kWordSlashOrg;
        if (pWord->bBlankSlashOrg) facts |= kWordBlankWordSlashOrg;
    }
    if (cls & kNameChar) {
        if (cls1 & kNameChar) {
            // Within a run of namechars each fact is the one of the next position.
            facts |= next & (kNameChainGt | kNameRunDotChainGt | kGwPart1 | kGwPart2 | kGwPart3 | kGwPart4);
            if (next & kNameRunDotChainGt) facts |= kNgwAfterDot;
        } else {
            const unsigned char c2 = At(i + 2);
            const uint32_t next2 = Ahead(i, 2);
            if (c1 == '>' || (c1 == '.' && (next2 & kNameChainGt))) facts |= kNameChainGt;
            if (c1 == '.' && (next2 & kNameChainGt)) facts |= kNameRunDotChainGt;
            if (c1 == '@' && Is(i + 2, kDotChar)) facts |= kGwPart4;
            if (c1 == ']' && c2 == '.' && (Ahead(i, 3) & kGwPart4)) facts |= kGwPart3;
            if (c1 == '.' && (next2 & kGwPart3)) facts |= kGwPart2;
            if (c1 == ':' && c2 == '[' && (Ahead(i, 3) & kGwPart2)) facts |= kGwPart1;
        }
    }
    if (((cls & kNgwChar) && m_ngwEnd - i >= 2 && m_bNgwDotTail) ||
        (bQuoted && AtAny(m_body1.close + 1) == '.' && (m_body1.after[1] & kNgwAfterDot)))
        facts |= kNgwAddrGt;
    if (c == '>' || ((cls & kBlankChar) && (next & kBlanksGt)) ||
        (c == '\r' && c1 == '\n' && Is(i + 2, kBlankChar) && (Ahead(i, 3) & kBlanksGt)))
        facts |= kBlanksGt;
    // value = (dotchar|qstring)+; after a quoted string the value goes on
    // from the position after its closing quote.
    const uint32_t valueNext = (cls & kDotChar) ? next : bQuoted ? m_body1.after[0] : 0;
    if (c == ';' || (valueNext & kValueSemicolon)) facts |= kValueSemicolon;
    if (valueNext & (kValueCn | kCnValue)) facts |= kValueCn;
    if (valueNext & (kValueOuCn | kOuCn)) facts |= kValueOuCn;
    switch (c) {
    case '/':
        if ((Lit(i, "/CN=") || Lit(i, "/cn=")) && (Ahead(i, 4) & kDotWord)) facts |= kCnValue;
        if ((Lit(i, "/OU=") || Lit(i, "/ou=")) && (Ahead(i, 4) & kValueCn)) facts |= kOuCn;
        break;
    case 'O':
    case 'o':
        if ((c1 == '=' && (Ahead(i, 2) & kDotWord)) ||
            ((Lit(i, "OU=") || Lit(i, "ou=")) && (Ahead(i, 3) & kWordSlashOrg)))
            facts |= kUnitsOrg;
        break;
    default: break;
    }
    if ((cls & kKeyChar) && X400Pair(i)) facts |= kX400Pair;
    return facts;
}

uint8_t MarkPass::Marks(size_t i, uint32_t facts, bool bQuoted, const AfterWord* pWord) const
{
    uint8_t marks = 0;
    // smtp, group, ms-path, notes-bar; notes-at matches only where smtp does.
    const bool bBar = bQuoted ? pWord->bBar : (Is(i + 1, kDotChar) && (Ahead(i, 1) & kBarWord));
    if (pWord && (pWord->bAddress || pWord->bGroup || pWord->bMsPath || bBar)) marks |= kMarkDotWordRules;

    // ngw-short and ngw-named after a run of ngwhead characters, ngw-short
    // and ngw-quoted after a quoted string; ngw matches only where ngw-short
    // does.
    bool bOther = false;
    if (Is(i, kNgwChar)) bOther = (m_ngwEnd - i >= 2 && m_bNgwDotName) || (m_bNgwAngle && m_ngwEnd - 1 > i);
    if (bQuoted) {
        const size_t q = m_body1.close + 1;
        bOther = bOther || (AtAny(q) == '.' && (kClasses.of[AtAny(q + 1)] & kNameChar)) ||
                 (AtAny(q) == ' ' && AtAny(q + 1) == '<' && (m_body1.after[2] & kNgwAddrGt));
    }
    bOther = bOther || (facts & (kX400Pair | kGwPart1)) != 0;  // x400, ngw-bracketed
    switch (At(i)) {
    case 'X': bOther = bOther || (Lit(i, "X400:") && (Ahead(i, 5) & kX400Pair)); break;  // x400-prefix
    case '/':
        bOther = bOther || ((Lit(i, "/o=") || Lit(i, "/O=")) && (Ahead(i, 3) & (kValueCn | kValueOuCn)));  // exchange
        break;
    case 'C':
    case 'c':
        bOther = bOther || ((Lit(i, "CN=") || Lit(i, "cn=")) &&
                            (Ahead(i, 3) & (kWordSlashOrg | kWordBlankWordSlashOrg)));  // notes-canonical
        break;
    default: break;
    }
    if (bOther) marks |= kMarkOtherRules;
    if (facts & kBlanksGt) marks |= kMarkAngleClose;
    return marks;
}

// The common case, a letter, digit, "-" or "_" followed by a namechar:
// what Step and Facts work out, with every test that cannot hold left
// out. False, having done nothing, for any other position.
bool MarkPass::StepInWord(size_t i)
{
    const unsigned char c = At(i);
    if (!(kClasses.of[c] & kNameChar) || !(kClasses.of[At(i + 1)] & kNameChar)) return false;
    if (c == 'O' || c == 'o' || c == 'C' || c == 'c' || c == 'X') return false;
    const uint32_t next = Ahead(i, 1);
    m_cchKeyRun = (kClasses.of[c] & kKeyChar) ? (m_cchKeyRun < 6 ? m_cchKeyRun + 1 : 6) : 0;
    uint32_t facts = kDotWord | (next & (kBarWord | kNameChainGt | kNameRunDotChainGt | kGwPart1 | kGwPart2 | kGwPart3 |
                                         kGwPart4 | kValueSemicolon | kValueCn | kValueOuCn));
    if (next & kNameRunDotChainGt) facts |= kNgwAfterDot;
    if (next & kCnValue) facts |= kValueCn;
    if (next & kOuCn) facts |= kValueOuCn;
    if (m_firstColonOrSemicolon == ';') facts |= kSemicolonFirst;
    if (m_dotRun.bMsTail) facts |= kMsTail;
    if (m_dotRun.bSlashOrg) facts |= kWordSlashOrg;
    if (m_dotRun.bBlankSlashOrg) facts |= kWordBlankWordSlashOrg;
    if (m_ngwEnd - i >= 2 && m_bNgwDotTail) facts |= kNgwAddrGt;
    if ((kClasses.of[c] & kKeyChar) && X400Pair(i)) facts |= kX400Pair;

    uint8_t marks = 0;
    if (m_dotRun.bAddress || m_dotRun.bGroup || m_dotRun.bMsPath || (next & kBarWord)) marks |= kMarkDotWordRules;
    if ((m_ngwEnd - i >= 2 && m_bNgwDotName) || (m_bNgwAngle && m_ngwEnd - 1 > i) || (facts & (kX400Pair | kGwPart1)))
        marks |= kMarkOtherRules;
    if (marks) m_marks[i / 2] |= static_cast<uint8_t>(marks << (i % 2 * 4));
    m_body2 = m_body1;
    m_ahead[i % 8] = facts;
    return true;
}

void MarkPass::Step(size_t i)
{
    if (StepInWord(i)) return;
    const unsigned char c = At(i);
    const unsigned char c1 = At(i + 1);
    const uint8_t cls = kClasses.of[c];
    const uint8_t cls1 = kClasses.of[c1];

    // The quoted string that would open here, read from the next position.
    const bool bQuoted = c == '"' && m_body1.bCloses && m_body1.close > i + 1;
    AfterWord quoteWord;
    if (bQuoted) quoteWord = After(m_body1.close + 1, m_body1.after[1]);

    if ((cls & kDotChar) && !(cls1 & kDotChar)) m_dotRun = After(i + 1, Ahead(i, 2));
    if ((cls & kNgwChar) && !(cls1 & kNgwChar)) {
        m_ngwEnd = i + 1;
        m_bNgwDotName = c1 == '.' && Is(i + 2, kNameChar);
        m_bNgwDotTail = c1 == '.' && (Ahead(i, 2) & kNgwAfterDot);
        m_bNgwAngle = c1 == '<' && c == ' ' && (Ahead(i, 2) & kNgwAddrGt);
    }
    m_cchKeyRun = (cls & kKeyChar) ? (m_cchKeyRun < 6 ? m_cchKeyRun + 1 : 6) : 0;
    if (c == ':' || c == ';') m_firstColonOrSemicolon = c;

    const AfterWord* pWord = (cls & kDotChar) ? &m_dotRun : bQuoted ? &quoteWord : nullptr;
    const uint32_t facts = Facts(i, bQuoted, pWord);
    const uint8_t marks = Marks(i, facts, bQuoted, pWord);
    if (marks) m_marks[i / 2] |= static_cast<uint8_t>(marks << (i % 2 * 4));

    // The body of a quoted string read from here.
    if (c == '"') {
        m_body2 = m_body1;
        m_body1.bCloses = true;
        m_body1.close = i;
        m_body1.after[0] = Ahead(i, 1);
        m_body1.after[1] = Ahead(i, 2);
        m_body1.after[2] = Ahead(i, 3);
    } else if (c == '\\') {
        const QuoteBody afterPair = (c1 >= 0x01 && c1 <= 0x7f) ? m_body2 : QuoteBody();
        m_body2 = m_body1;
        m_body1 = afterPair;
    } else if (c == '\r') {
        m_body2 = m_body1;
        m_body1 = QuoteBody();
    } else {
        m_body2 = m_body1;
    }
    m_ahead[i % 8] = facts;
}

void MarkPass::Run()
{
    const size_t cch = m_text.size();
    const size_t cchTail = cch < 16 ? cch : 16;
    unsigned char tail[32] = {};
    std::memcpy(tail, m_text.data() + (cch - cchTail), cchTail);
    m_pBytes = tail;
    m_firstByte = cch - cchTail;
    size_t i = cch;
    while (i > cch - cchTail) Step(--i);
    m_pBytes = reinterpret_cast<const unsigned char*>(m_text.data());
    m_firstByte = 0;
    while (i > 0) Step(--i);
}

}  // namespace

RecipientLookahead::RecipientLookahead(std::string_view text, RecipientFlexLexer* pScanner, When when)
    : m_text(text), m_budget(text.size(), kcReadsPerByte), m_pScanner(pScanner), m_pOuter(pScanner->m_pLookahead)
{
    if (when == When::kAtOnce) MarkNow();
    pScanner->m_pLookahead = this;
}

RecipientLookahead::~RecipientLookahead()
{
    m_pScanner->m_pLookahead = m_pOuter;
}

void RecipientLookahead::MarkNow()
{
    if (m_bMarked) return;
    std::vector<uint8_t> marks((m_text.size() + 1) / 2);
    if (!m_text.empty()) MarkPass(m_text, marks).Run();
    m_marks.swap(marks);
    m_bMarked = true;
    m_budget.Spend();
}

unsigned RecipientLookahead::GroupsAt(size_t at, bool bInAngle) const
{
    if (!m_bMarked || at == kNoTextPosition || at >= m_text.size()) return kAllRecipientGroups;
    const unsigned marks = (m_marks[at / 2] >> (at % 2 * 4)) & kAllRecipientGroups;
    // The angle-close rule is no rule at top level.
    return bInAngle ? marks : marks & ~static_cast<unsigned>(kGroupAngleClose);
}
