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
//
// MUST BE KEPT IN STEP WITH recipient.l. This file mirrors the scanner's
// far-reaching rules, by the groups their comments carry: [dot-word] (the
// rules left out of TOP_NODOT and ANGLE_NODOT), [far-reaching] (also left
// out of TOP_PLAIN and ANGLE_PLAIN) and [angle-close]. A mark may only be
// cleared where no rule of its group can match; a rule added to a group,
// or a changed pattern in one, changes the pass in RecipientLookahead.cpp.
// When the two drift apart the scanner's tokens differ from its reference
// rule list's: tests/parse ScannerOracle.* and ScannerLateMarks.* fail (the
// reference, tests/parse/reference/ReferenceRecipient.l, has the rules
// without the reduced start conditions).
#ifndef RECIPLINE_PARSE_RECIPIENTLOOKAHEAD_H
#define RECIPLINE_PARSE_RECIPIENTLOOKAHEAD_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "LookaheadBudget.h"

class RecipientFlexLexer;

// The groups of the scanner's far-reaching rules, as bits in the order of
// the %groups line of recipient.l; the scanner takes the smallest form of
// its start condition that keeps the groups set.
enum RecipientRuleGroup : unsigned {
    kGroupDotWord = 1,      // the rules tagged [dot-word] (only INITIAL and ANGLE keep them)
    kGroupFarReaching = 2,  // [far-reaching] (also kept by TOP_NODOT and ANGLE_NODOT)
    kGroupAngleClose = 4,   // [angle-close] (ANGLE and ANGLE_NODOT)
    kAllRecipientGroups = 7,
};

// Marks, for every position of a text, which address rules can match
// there. Declare it after the scanner it serves (it names the scanner)
// and give it the text the scanner reads; while it exists, it is the
// scanner's member, which the scanner asks before every match. Without one
// the scanner uses every rule, as it does before it has read the whole
// text.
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
        kAtOnce,      // mark the whole text now
        kWhenNeeded,  // once the scanner has read more than the budget
    };
    // The budget of bytes read before the marks are worked out: this many
    // per byte of text, plus kcchReadSlack.
    static constexpr size_t kcReadsPerByte = 4;
    static constexpr size_t kcchReadSlack = LookaheadBudget::kcchSlack;

    // Serves pScanner (its member, until this is destroyed).
    RecipientLookahead(std::string_view text, RecipientFlexLexer* pScanner, When when = When::kAtOnce);
    ~RecipientLookahead();
    RecipientLookahead(const RecipientLookahead&) = delete;
    RecipientLookahead& operator=(const RecipientLookahead&) = delete;

    // The scanner's automaton read cch more bytes.
    void NoteRead(size_t cch)
    {
        if (m_budget.NoteRead(cch)) MarkNow();
    }

    // Whether the marks have been worked out, and the bytes the scanner's
    // automaton has read so far.
    bool Marked() const { return m_bMarked; }
    size_t BytesRead() const { return m_budget.BytesRead(); }
    size_t TextLength() const { return m_text.size(); }

    // About to match at position at of the text (TextPositionAt): the
    // groups of rules that can match there (RecipientRuleGroup). At
    // kNoTextPosition, and before the marks, every group.
    unsigned GroupsAt(size_t at, bool bInAngle) const;

private:
    void MarkNow();

    const std::string_view m_text;
    std::vector<uint8_t> m_marks;  // four bits per position; empty until marked
    LookaheadBudget m_budget;
    bool m_bMarked = false;
    RecipientFlexLexer* m_pScanner;
    RecipientLookahead* m_pOuter;  // the scanner's look ahead before this one
};

#endif
