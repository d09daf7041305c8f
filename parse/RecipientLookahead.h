// RecipientLookahead.h: which rules of the recipient scanner can match at
// each position of a text, worked out once before the scan, so that the
// scanner tries the address rules only where one of them can match.
//
// Most address rules begin with a run (a dotted word, a name with blanks,
// a value) and decide at its end: `a.a.a.a` is an address only if an `@`,
// `/`, `:` or `|` part follows. flex's automaton reads to the end of the
// run from every token start inside it and then backs up to the short
// token it can take, so long runs of short tokens cost time quadratic in
// their length. Leaving out the rules that cannot match at a position
// takes nothing from the result, as flex's choice is among the rules that
// match; the scanner's automaton for the remaining rules stops early.
#ifndef RECIPLINE_PARSE_RECIPIENTLOOKAHEAD_H
#define RECIPLINE_PARSE_RECIPIENTLOOKAHEAD_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Up to this length a text is scanned without a look ahead: the longest
// reading ahead is bounded by the text, and the pass over it would cost
// more than the scan.
constexpr size_t kcchShortLine = 256;

// The rule sets of the scanner's start conditions at top level and inside
// angle brackets.
enum class RecipientRules {
    kAll,         // every rule (INITIAL, ANGLE)
    kNoDotWords,  // all but the rules that begin with a dotted word: 6, 7, 10, 12, 14
    kPlain,       // none of the address rules whose look ahead reaches far
};

// Marks, for every position of a text, which address rules can match
// there. Declare it after the scanner it serves (it names the scanner)
// and give it the text the scanner reads; while it exists, the scanner
// asks it before every match on this thread. Without one the scanner uses
// every rule, as it does before it has read the whole text.
class RecipientLookahead {
public:
    RecipientLookahead(const std::string& text, const void* pScanner);
    ~RecipientLookahead();
    RecipientLookahead(const RecipientLookahead&) = delete;
    RecipientLookahead& operator=(const RecipientLookahead&) = delete;

    // For the scanner pScanner, about to match at cchOffset of its buffer,
    // which holds cchBuffered bytes: the rules to try. The marks hold only
    // while the buffer holds the whole text, which is when its byte count is
    // the text's length (flex keeps one contiguous piece of its input).
    static RecipientRules RulesAt(const void* pScanner, ptrdiff_t cchOffset, int cchBuffered, bool bInAngle);

private:
    std::vector<uint8_t> m_marks;  // four bits per position
    size_t m_cchText;
    const void* m_pScanner;
    RecipientLookahead* m_pOuter;
};

#endif
