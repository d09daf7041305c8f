// QuoteLookahead.h: which groups of the quote scanner's far-reaching rules
// can match at each position of a text, worked out in one backward pass
// before the scan.
//
// Most address rules of the quote scanner begin with a run of a wide class
// (a word with blanks, a value, a name) and decide at its end: `a b c` is
// an address only if an `@`, `:`, `|`, `/`, `=` or `.` part follows.
// Ordinary words are taken one byte at a time, and flex's automaton reads
// to the end of the run from every one of those bytes before it backs up,
// so long runs cost time quadratic in their length. The rules are split in
// three groups, and the scanner uses start conditions without the groups
// that cannot match at a position; as flex chooses among the rules that
// match, the result is the same. One group alone is not enough: in
// `ab.c|d=` repeated the bar rule matches at every word while the Internet
// rules read to the end looking for `@`, and in `a b@c ` repeated it is the
// other way round. The groups are chosen so that where a group matches,
// the runs of the other rules in its group end about where its match does:
//   mail:  Internet and Notes @ addresses, groups, MS Mail paths, X.400
//   bars:  bar-separated Notes names
//   names: type words, canonical Notes names, Exchange names, GroupWise
//
// MUST BE KEPT IN STEP WITH Quote.l. This file mirrors the quote scanner's
// far-reaching rules by the group their comments carry: [mail], [bars] and
// [names], each with the start conditions that leave it out (TOP_M... in
// Quote.l). A group's bit may only be cleared where no rule of the group
// can match; a rule added to a group, or a changed pattern in one,
// changes the pass in QuoteLookahead.cpp. When the two drift apart the
// scanner's output differs from its reference rule list's: tests/quote
// QuoteOracle.* and QuoteLateMarks.* fail (the reference,
// tests/quote/reference/ReferenceQuote.l, has the rules without the
// reduced start conditions), and QuoteLookaheadMarks.* for the marks
// themselves.
#ifndef RECIPLINE_QUOTE_QUOTELOOKAHEAD_H
#define RECIPLINE_QUOTE_QUOTELOOKAHEAD_H

#include <cstdint>
#include <string_view>
#include <vector>

// The groups of far-reaching rules, as bits in the order of the %groups
// line of Quote.l.
enum QuoteLookaheadGroup : uint16_t {
    kGroupMail = 1,
    kGroupBars = 2,
    kGroupNames = 4,
};

// The start conditions the marks are kept for; a mark holds the group bits
// of each at its own place.
enum QuoteLookaheadCondition : unsigned {
    kAtTop = 0,    // INITIAL
    kTyped = 1,    // TYPED (after an address-type word)
    kInAngle = 2,  // ANGLE
};

// The groups of a mark that may match in the condition.
inline unsigned QuoteLookaheadGroups(uint16_t mark, QuoteLookaheadCondition condition)
{
    return (mark >> (3 * condition)) & 7u;
}

// One mark per byte of text. A clear bit is a proof that no rule of that
// group matches there in that condition; a set bit only says that one
// might.
std::vector<uint16_t> QuoteLookaheadMarks(std::string_view text);

#endif
