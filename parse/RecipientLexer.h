// RecipientLexer.h: the recipient scanner's class, shared by its source
// (recipient.l) and the code that drives it. flex generates the base,
// RecipientBaseFlexLexer; this class supplies yylex (flex's yyclass option)
// and holds the scanner's look ahead, so the base's own yylex is never run.
#ifndef RECIPLINE_PARSE_RECIPIENTLEXER_H
#define RECIPLINE_PARSE_RECIPIENTLEXER_H

// The generated scanner has declared RecipientBaseFlexLexer by the time it
// includes this header; everyone else declares it through the renaming.
#ifndef FLEX_SCANNER
#undef yyFlexLexer
#define yyFlexLexer RecipientBaseFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include <iosfwd>

class RecipientLookahead;

class RecipientFlexLexer : public RecipientBaseFlexLexer {
public:
    explicit RecipientFlexLexer(std::istream* pInput = nullptr, std::ostream* pOutput = nullptr)
        : RecipientBaseFlexLexer(pInput, pOutput)
    {
    }

    // The next token of the recipient grammar; 0 never (END ends the text).
    int yylex() override;

private:
    friend class RecipientLookahead;
    // The look ahead serving this scanner (RecipientLookahead.h), or null:
    // every rule is tried. Set and cleared by the look ahead itself.
    RecipientLookahead* m_pLookahead = nullptr;
};

#endif
