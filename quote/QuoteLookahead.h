// QuoteLookahead.h: which of the quote scanner's far-reaching rules can
// match at each position of a text, worked out in one backward pass before
// the scan.
//
// Most address rules of the quote scanner begin with a run of a wide class
// (a word with blanks, a value, a name) and decide at its end: `a b c` is
// an address only if an `@`, `:`, `|`, `/`, `=` or `.` part follows.
// Ordinary words are taken one byte at a time, and flex's automaton reads
// to the end of the run from every one of those bytes before it backs up,
// so long runs cost time quadratic in their length. Where none of those
// rules can match, the scanner uses start conditions without them; as flex
// chooses among the rules that match, the result is the same.
#ifndef RECIPLINE_QUOTE_QUOTELOOKAHEAD_H
#define RECIPLINE_QUOTE_QUOTELOOKAHEAD_H

#include <cstdint>
#include <string>
#include <vector>

// Bits of a position's mark: some far-reaching rule of that start
// condition may match there.
enum QuoteLookaheadMark : uint8_t {
    kFarAtTop = 1,    // INITIAL
    kFarTyped = 2,    // TYPED (after an address-type word)
    kFarInAngle = 4,  // ANGLE
};

// One mark per byte of text. A clear bit is a proof that none of the
// rules left out of the plain start condition matches there; a set bit
// only says that one might.
std::vector<uint8_t> QuoteLookaheadMarks(const std::string& text);

#endif
