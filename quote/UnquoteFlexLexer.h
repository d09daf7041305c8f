// UnquoteFlexLexer.h: the unquoting scanner class. Its yylex is generated
// from Unquote.l; it writes the unquoted text to its output stream.
#ifndef RECIPLINE_QUOTE_UNQUOTEFLEXLEXER_H
#define RECIPLINE_QUOTE_UNQUOTEFLEXLEXER_H

#include <string>

// The generated scanner source has declared its base class already; any
// other includer declares it here under its own name.
#ifndef FLEX_SCANNER
#undef yyFlexLexer
#define yyFlexLexer UnquoteBaseFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

class UnquoteFlexLexer : public UnquoteBaseFlexLexer {
public:
    // A write that fails (the output string cannot grow) throws instead of
    // leaving a silently shortened result.
    UnquoteFlexLexer(std::istream* pInput, std::ostream* pOutput) : UnquoteBaseFlexLexer(pInput, pOutput)
    {
        yyout.exceptions(std::ios::badbit);
    }
    ~UnquoteFlexLexer() override = default;

    // Unquotes the whole input in one call and returns 0 at its end.
    int yylex() override;

    // Written for every comma outside quotes, parentheses and brackets.
    std::string commaReplacement = ",";
    // Drops every word:, a run of letters and digits ended by a colon,
    // outside quotes, parentheses and brackets.
    bool stripTypePrefix = false;
};

#endif
