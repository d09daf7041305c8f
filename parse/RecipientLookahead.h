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
#include <string_view>
#include <vector>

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
//
// The pass over the text costs a few times what scanning an ordinary
// line does, and an ordinary line does not need it: its tokens end where
// the automaton stops reading. So the parse driver asks for the marks
// only when needed: the scanner reports the bytes its automaton reads,
// and once they pass a budget linear in the text, the pass runs and the
// rest of the text is scanned with the marks. Work stays linear either
// way; the tokens are the same with or without marks.
class RecipientLookahead {
public:
    enum class When {
        kAtOnce,       // mark the whole text now
        kWhenNeeded,   // once the scanner has read more than the budget
    };
    // The budget of bytes read before the marks are worked out: this many
    // per byte of text, plus kcchReadSlack.
    static constexpr size_t kcReadsPerByte = 4;
    static constexpr size_t kcchReadSlack = 1024;

    RecipientLookahead(std::string_view text, const void* pScanner, When when = When::kAtOnce);
    ~RecipientLookahead();
    RecipientLookahead(const RecipientLookahead&) = delete;
    RecipientLookahead& operator=(const RecipientLookahead&) = delete;

    // The look ahead of the scanner pScanner on this thread, or null.
    static RecipientLookahead* Of(const void* pScanner);

    // The scanner's automaton read cch more bytes.
    void NoteRead(size_t cch)
    {
        m_cchRead += cch;
        if (m_cchRead > m_cchBudget) MarkNow();
    }

    // Whether the marks have been worked out, and the bytes the scanner's
    // automaton has read so far.
    bool Marked() const { return m_bMarked; }
    size_t BytesRead() const { return m_cchRead; }

    // About to match at cchOffset of the scanner's buffer, which holds
    // cchBuffered bytes: the rules to try. The marks hold where the
    // buffer's positions are known positions of the text. flex reads the
    // text into its buffer in one piece: until the input is used up the
    // buffer holds the whole text when its byte count is the text's
    // length. Once it is used up (bInputEnded), flex may have moved the
    // rest of the text to the buffer's start: the buffer then holds the
    // text's last cchBuffered bytes.
    RecipientRules RulesAt(ptrdiff_t cchOffset, int cchBuffered, bool bInputEnded, bool bInAngle) const;

private:
    void MarkNow();

    const std::string_view m_text;
    std::vector<uint8_t> m_marks;  // four bits per position; empty until marked
    size_t m_cchRead = 0;
    size_t m_cchBudget;
    bool m_bMarked = false;
    const void* m_pScanner;
    RecipientLookahead* m_pOuter;
};

#endif
