// QuoteFlexLexer.h: the quote scanner's class, shared by its source
// (Quote.l) and its driver (QuoteString.cpp). flex generates the base,
// QuoteBaseFlexLexer; this class adds what the actions need and supplies
// yylex (flex's yyclass option), so the base's own yylex is never run.
#ifndef RECIPLINE_QUOTE_QUOTEFLEXLEXER_H
#define RECIPLINE_QUOTE_QUOTEFLEXLEXER_H

// The generated scanner has declared QuoteBaseFlexLexer by the time it
// includes this header; everyone else declares it through the renaming.
#ifndef FLEX_SCANNER
#undef yyFlexLexer
#define yyFlexLexer QuoteBaseFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "LookaheadBudget.h"

class QuoteFlexLexer : public QuoteBaseFlexLexer {
public:
    // ppszSeparators: null-terminated array of separators; null means the
    // one separator ","; an array whose first entry is null means none.
    // bIgnoreSeparators: no byte is treated as a separator.
    // The separators must outlive the scan.
    QuoteFlexLexer(std::istream* pInput, std::ostream* pOutput, const char* const* ppszSeparators,
                   bool bIgnoreSeparators);
    ~QuoteFlexLexer() override;

    // The separators and the flag of the next text (as for the
    // constructor), and the actions' state of a new scanner: nothing
    // pending, outside any comment, no marks. A scanner kept for another
    // text starts here; nothing of the last text's call may carry over.
    void StartText(const char* const* ppszSeparators, bool bIgnoreSeparators);

    // Quotes the whole input onto the output; returns 0 at its end.
    int yylex() override;

    // Marks where the far-reaching rules can match in text, the text the
    // scanner reads (QuoteLookahead.h); without it every rule is tried.
    // The pass costs more than scanning an ordinary line, which does not
    // need it: unless bAtOnce, the marks are worked out only once the
    // automaton has read more than kcReadsPerByte bytes per byte of text
    // plus kcchReadSlack, and the rest of the text is scanned with them.
    // Ordinary lines read about four bytes per byte (words are taken a
    // byte at a time, and the address rules read each to its end).
    // The output is the same either way. The text must outlive the scan.
    static constexpr size_t kcReadsPerByte = 8;
    static constexpr size_t kcchReadSlack = LookaheadBudget::kcchSlack;
    void SetLookahead(std::string_view text, bool bAtOnce = false);
    bool Marked() const { return !m_marks.empty(); }
    size_t BytesRead() const { return m_budget.BytesRead(); }

protected:
    // No streams: the subclass reads and writes through its own
    // LexerInput and LexerOutput. StartText comes before every text.
    QuoteFlexLexer();

    // After a text: forgets the text and frees what a long one grew beyond
    // an ordinary line's size, so a kept scanner holds no more than a few
    // hundred bytes of the actions' string between calls.
    void ReleaseTextState();

private:
    // The action groups of the rules (Quote.l).
    void OpenAngle();
    void CloseAngle();
    void TypeWord();
    void QuoteWithPending(int nCode);
    void QuoteMailbox();
    void QuoteOnItsOwn(int nCode);
    void Pend();
    void OpenComment();
    void CloseComment();
    void MaybeSeparator();
    void EndOfInput();

    // The start condition of the current rules, before an action and
    // before the end of input; the plain one where the marks allow, after.
    void UseAllRules();
    void ChooseRules();
    // The automaton read cch more bytes; past the budget, the marks.
    void NoteRead(size_t cch);
    void MarkNow();

    // Helpers of the groups.
    void Write(std::string_view text);
    void FlushAsDisplayName();
    void FlushPending(bool bAsAddress);
    // Reads the rest of separator ppszSep after its first byte; on a
    // mismatch or at the end of input every byte read is pushed back.
    bool ReadRestOfSeparator(std::string_view separator);

    // The caller's separators, which outlive the scan.
    std::vector<std::string_view> m_separators;
    // byte i is the first byte of m_separators[i]; a zero byte (from an
    // empty separator) never matches, as the input holds none
    std::string m_separatorChars;
    // The text collected since the last output; an address is quoted in
    // it, with the text before it, and written from it.
    std::string m_pending;
    bool m_bIgnoreSeparators = false;
    int m_nCommentDepth = 0;
    std::vector<uint16_t> m_marks;  // per byte of the text, group bits per condition
    std::string_view m_text;        // the text the marks are worked out for
    LookaheadBudget m_budget;       // none until SetLookahead
};

#endif
