// ReferenceQuoteFlexLexer.h: the class of the reference quote scanner
// (ReferenceQuote.l), a copy of quote/QuoteFlexLexer.h under another name.
#ifndef RECIPLINE_TESTS_QUOTE_REFERENCEQUOTEFLEXLEXER_H
#define RECIPLINE_TESTS_QUOTE_REFERENCEQUOTEFLEXLEXER_H

// The generated scanner has declared ReferenceQuoteBaseFlexLexer by the time it
// includes this header; everyone else declares it through the renaming.
#ifndef FLEX_SCANNER
#undef yyFlexLexer
#define yyFlexLexer ReferenceQuoteBaseFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include <iosfwd>
#include <string>
#include <vector>

class ReferenceQuoteFlexLexer : public ReferenceQuoteBaseFlexLexer {
public:
    // ppszSeparators: null-terminated array of separators; null means the
    // one separator ","; an array whose first entry is null means none.
    // bIgnoreSeparators: no byte is treated as a separator.
    ReferenceQuoteFlexLexer(std::istream* pInput, std::ostream* pOutput, const char* const* ppszSeparators,
                            bool bIgnoreSeparators);
    ~ReferenceQuoteFlexLexer() override;

    // Quotes the whole input onto the output; returns 0 at its end.
    int yylex() override;

private:
    // The action groups of the rules (ReferenceQuote.l).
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

    // Helpers of the groups.
    void Write(const std::string& text);
    void FlushAsDisplayName();
    void FlushPending(bool bAsAddress);
    // Reads the rest of separator ppszSep after its first byte; on a
    // mismatch or at the end of input every byte read is pushed back.
    bool ReadRestOfSeparator(const std::string& separator);

    std::vector<std::string> m_separators;
    // byte i is the first byte of m_separators[i]; a zero byte (from an
    // empty separator) never matches, as the input holds none
    std::string m_separatorChars;
    std::string m_work;     // one address while it is quoted
    std::string m_pending;  // text collected since the last output
    bool m_bIgnoreSeparators;
    int m_nCommentDepth = 0;
};

#endif
