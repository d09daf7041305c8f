// QuoteLookahead.cpp: the backward pass over a text marking where the
// groups of the quote scanner's far-reaching rules (Quote.l) can match.
//
// MUST BE KEPT IN STEP WITH Quote.l. This file mirrors the quote scanner's
// far-reaching rules by the group their comments carry: [mail], [bars] and
// [names], each with the start conditions that leave it out (TOP_M... in
// Quote.l). A group's bit may only be cleared where no rule of the group
// can match; a rule added to a group, or a changed pattern in one,
// changes the pass below. When the two drift apart the
// scanner's output differs from its reference rule list's: tests/quote
// QuoteOracle.* and QuoteLateMarks.* fail (the reference,
// tests/quote/reference/ReferenceQuote.l, has the rules without the
// reduced start conditions), and QuoteLookaheadMarks.* for the marks
// themselves.
#include "QuoteLookahead.h"

#include <cstddef>
#include <cstring>

namespace {

// Byte classes of Quote.l, as bits of a table over all 256 bytes.
enum ClassBit : uint16_t {
    kLpcharTab = 1 << 0,  // lpchar and the tab: the runs before a mailbox's @
    kLpchar = 1 << 1,     // lpchar
    kTypeword = 1 << 2,   // typeword
    kGwchar = 1 << 3,     // gwchar
    kGwname = 1 << 4,     // gwname
    kBarhead = 1 << 5,    // barhead
    kBarpart = 1 << 6,    // barpart or barpart_a
    kDomchar = 1 << 7,    // domchar
    kMsmid = 1 << 8,      // msmid
    kX4key = 1 << 9,      // x4key
    kX4value = 1 << 10,   // x4value
    kNdomain = 1 << 11,   // ndomain
};

bool Control(unsigned c)
{
    return c < 0x20 || c == 0x7f;
}

bool In(unsigned c, const char* pszSet)
{
    return c != 0 && std::strchr(pszSet, static_cast<int>(c)) != nullptr;
}

struct ClassTable {
    uint16_t bits[257] = {};  // [256]: past the end, in no class
    ClassTable()
    {
        for (unsigned c = 0; c < 256; ++c) {
            uint16_t b = 0;
            const bool ctl = Control(c);
            const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!ctl && !In(c, "(),:;<>@")) b |= kLpchar | kLpcharTab;
            if (c == '\t') b |= kLpcharTab;
            if (!ctl && c != ' ' && !In(c, "\"(),./:;<=>@[\\]")) b |= kTypeword;
            if (alnum || c == '-' || c == '_') b |= kGwchar;
            if (alnum || c == '-' || c == '_' || c == ' ') b |= kGwname;
            if (!ctl && !In(c, ",/;<|")) b |= kBarhead;
            if (!ctl && !In(c, "=@|")) b |= kBarpart;
            if (!ctl && c != ' ' && !In(c, "(),/:;<=>@[\\]")) b |= kDomchar;
            if (!ctl && !In(c, "/:<=>@[\\]")) b |= kMsmid;
            if (In(c, "-.1234acdginopstuxy")) b |= kX4key;
            if (!ctl && !In(c, "/:;<=>@[\\]")) b |= kX4value;
            if (!ctl && !In(c, "(,;@")) b |= kNdomain;
            bits[c] = b;
        }
    }
};

const ClassTable& Classes()
{
    static const ClassTable table;
    return table;
}

// Helper bits kept per position while the pass runs, above the marks.
enum HelperBit : uint16_t {
    kMsmidToSlash = 1 << 9,  // a nonempty msmid run starts here and ends at /
    kValueToSemi = 1 << 10,  // a nonempty x4value run starts here and ends at ;
};

unsigned GroupIf(bool bCanMatch, QuoteLookaheadGroup group)
{
    return bCanMatch ? static_cast<unsigned>(group) : 0u;
}

uint16_t Mark(unsigned groups, QuoteLookaheadCondition condition)
{
    return static_cast<uint16_t>(groups << (3 * condition));
}

}  // namespace

std::vector<uint16_t> QuoteLookaheadMarks(std::string_view text)
{
    const size_t n = text.size();
    std::vector<uint16_t> marks(n, 0);
    const uint16_t* const cls = Classes().bits;
    auto at = [&](size_t i) -> unsigned { return i < n ? static_cast<unsigned char>(text[i]) : 256u; };
    auto has = [&](size_t i, uint16_t bit) { return (cls[at(i)] & bit) != 0; };

    // The end of the run of each class that starts at the position being
    // marked: the first index at or after it outside the class.
    size_t endLpcharTab = n, endLpchar = n, endTypeword = n, endGwchar = n, endGwname = n, endBarhead = n,
           endDomchar = n, endMsmid = n, endX4key = n, endX4value = n;
    // Whether a piece occurs after the position being marked.
    bool bSlashO = false, bSlashCn = false;
    // Where a quoted string's text read from p + 1 and from p + 2 ends: the
    // index of its closing quote, or n where it never closes. A backslash
    // takes the byte after it, so the end is the same whichever way the
    // scanner reads.
    size_t quoteCloseNext = n, quoteCloseAfterNext = n;
    for (size_t p = n; p-- > 0;) {
        const size_t endBarheadNext = endBarhead;  // the barhead run from p + 1
        const uint16_t b = cls[at(p)];
        if (!(b & kLpcharTab)) endLpcharTab = p;
        if (!(b & kLpchar)) endLpchar = p;
        if (!(b & kTypeword)) endTypeword = p;
        if (!(b & kGwchar)) endGwchar = p;
        if (!(b & kGwname)) endGwname = p;
        if (!(b & kBarhead)) endBarhead = p;
        if (!(b & kDomchar)) endDomchar = p;
        if (!(b & kMsmid)) endMsmid = p;
        if (!(b & kX4key)) endX4key = p;
        if (!(b & kX4value)) endX4value = p;
        if (endMsmid > p && at(endMsmid) == '/') marks[p] |= kMsmidToSlash;
        if (endX4value > p && at(endX4value) == ';') marks[p] |= kValueToSemi;

        const unsigned c = at(p);
        const bool bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Internet and Notes @ addresses (notes-at-angle, notes-at,
        // internet-angle, internet beyond one byte): a run of the local
        // part's bytes, an @, and a domain byte (of ndomain for notes-at
        // with no domain before its second @, of domchar, a part of
        // ndomain, otherwise). Outside brackets the local part
        // does not start with a blank.
        const bool bAt = endLpcharTab > p && at(endLpcharTab) == '@';
        const bool bMailboxAtTop = bAt && c != ' ' && c != '\t' && has(endLpcharTab + 1, kNdomain);
        const bool bMailboxInAngle = bAt && has(endLpcharTab + 1, kDomchar);
        // The type word, type-word.
        const bool bTypeWord = endTypeword > p && at(endTypeword) == ':';
        // Groups: group-angle (one byte or more before the colon), group (two).
        const bool bGroupInAngle = endLpchar > p && at(endLpchar) == ':';
        const bool bGroupAtTop = endLpchar >= p + 2 && at(endLpchar) == ':';
        // The bracketed GroupWise form, ngw-bracketed.
        const bool bGwBracket = endGwchar > p && at(endGwchar) == ':' && at(endGwchar + 1) == '[';
        // Bar-separated Notes names, bars-angle and bars.
        const bool bBars =
            bLetter && endBarheadNext > p + 1 && at(endBarheadNext) == '|' && has(endBarheadNext + 1, kBarpart);
        // Canonical Notes names, canonical-angle and canonical, need an /O= part later.
        const bool bCanonical =
            bSlashO && ((c == 'C' && at(p + 1) == 'N') || (c == 'c' && at(p + 1) == 'n')) && at(p + 2) == '=';
        // Exchange names, exchange-angle and exchange, need a /CN= part later.
        const bool bExchange = c == '/' && (at(p + 1) == 'O' || at(p + 1) == 'o') && at(p + 2) == '=' && bSlashCn;
        // MS Mail paths, ms-path-angle and ms-path.
        const bool bMsMail =
            endDomchar > p && at(endDomchar) == '/' && endDomchar + 1 < n && (marks[endDomchar + 1] & kMsmidToSlash);
        // X.400 attribute lists, x400-angle and x400.
        const bool bX400 =
            endX4key > p && at(endX4key) == '=' && endX4key + 1 < n && (marks[endX4key + 1] & kValueToSemi);
        // GroupWise names, ngw, ngw-named and ngw-short: a name of two or more, then a
        // dot and a name byte, or a blank and <; or a quoted user, then a dot.
        const bool bGwDotted = endGwname >= p + 2 && at(endGwname) == '.' && has(endGwname + 1, kGwchar);
        const bool bGwDisplay = endGwname >= p + 2 && at(endGwname) == '<' && at(endGwname - 1) == ' ';
        const bool bGwQuoted = c == '"' && quoteCloseNext > p + 1 && quoteCloseNext < n &&
                               at(quoteCloseNext + 1) == '.' && has(quoteCloseNext + 2, kGwchar);

        const bool bNamesTyped = bCanonical || bExchange || bGwBracket || bGwDotted || bGwDisplay || bGwQuoted;
        const unsigned bars = GroupIf(bBars, kGroupBars);
        const unsigned namesTyped = GroupIf(bNamesTyped, kGroupNames);
        const unsigned names = GroupIf(bNamesTyped || bTypeWord, kGroupNames);
        const unsigned mailAtTop = GroupIf(bMailboxAtTop || bGroupAtTop || bMsMail || bX400, kGroupMail);
        const unsigned mailInAngle = GroupIf(bMailboxInAngle || bGroupInAngle || bMsMail || bX400, kGroupMail);
        marks[p] |= Mark(mailAtTop | bars | names, kAtTop) | Mark(mailAtTop | bars | namesTyped, kTyped) |
                    Mark(mailInAngle | bars | names, kInAngle);

        if (c == '/') {
            const unsigned c1 = at(p + 1);
            if ((c1 == 'O' || c1 == 'o') && at(p + 2) == '=') bSlashO = true;
            if (((c1 == 'C' && at(p + 2) == 'N') || (c1 == 'c' && at(p + 2) == 'n')) && at(p + 3) == '=')
                bSlashCn = true;
        }
        size_t quoteClose = n;
        if (c == '"') {
            quoteClose = p;
        } else if (c == '\\') {
            const unsigned c1 = at(p + 1);
            if (c1 >= 0x01 && c1 <= 0x7f) quoteClose = quoteCloseAfterNext;
        } else if (c != '\r') {
            quoteClose = quoteCloseNext;
        }
        quoteCloseAfterNext = quoteCloseNext;
        quoteCloseNext = quoteClose;
    }
    for (uint16_t& mark : marks) mark &= static_cast<uint16_t>(kMsmidToSlash - 1);
    return marks;
}
