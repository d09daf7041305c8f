// ScannerOracle.cpp: runs the recipient scanner and the reference scanner.
#include "ScannerOracle.h"

#include <cstdio>
#include <sstream>

#include "RecipientLexer.h"
#include "RecipientLookahead.h"
#include "ScannerCommon.h"
#include "TestText.h"
#include "grammar.hpp"

#undef yyFlexLexer
// FlexLexer.h declares its yyFlexLexer class again on each inclusion under whatever name the macro
// gives. This second inclusion declares the reference scanner's class beside the recipient
// scanner's, and the name must match the one its generated code uses.
#define yyFlexLexer ReferenceRecipientFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer

// Serves the failure messages only; tokens are compared by number. A kind added to the grammar
// without a case here is still checked, but prints as "?".
const char* TokenName(int token)
{
    switch (token) {
    case ANGLE_TEXT: return "ANGLE_TEXT";
    case SMTP_ADDR: return "SMTP_ADDR";
    case EX_ADDR: return "EX_ADDR";
    case X400_ADDR: return "X400_ADDR";
    case CCMAIL_ADDR: return "CCMAIL_ADDR";
    case MS_ADDR: return "MS_ADDR";
    case LNOTES_ADDR: return "LNOTES_ADDR";
    case NGW_ADDR: return "NGW_ADDR";
    case COMMA: return "COMMA";
    case END: return "END";
    case WHITESPACE: return "WHITESPACE";
    case SPECIAL: return "SPECIAL";
    case ATOM: return "ATOM";
    case QUOTED_STRING: return "QUOTED_STRING";
    case QUOTED_PAIR: return "QUOTED_PAIR";
    case TYPE_PREFIX: return "TYPE_PREFIX";
    case DOMAIN_LITERAL: return "DOMAIN_LITERAL";
    case COMMENT_TEXT: return "COMMENT_TEXT";
    default: return "?";
    }
}

namespace {

// The token text as the driver copies it: up to the first zero byte.
template <typename Lexer>
void ReadTokens(Lexer& lexer, TokenStream* stream)
{
    for (;;) {
        const int token = lexer.yylex();
        // The text is copied at once, since the next yylex() call may overwrite the lexer's
        // buffer.
        stream->tokens.emplace_back(token, std::string(lexer.YYText()));
        if (token == END) break;
    }
    // The call after END is recorded without a test of its own; comparing the two streams shows
    // whether both scanners behave alike there.
    const int again = lexer.yylex();
    stream->tokens.emplace_back(again, std::string(lexer.YYText()));
}

}  // namespace

TokenStream ScanWithRecipientScanner(const std::string& text, RecipientLookahead::When when, LookaheadReport* pReport)
{
    TokenStream stream;
    std::ostringstream echoed;
    {
        std::istringstream input(text);
        // Declared before the lexer, so it is destroyed after it and covers the lexer's whole
        // life.
        ScannerMemoryScope scannerRun(text.size());
        RecipientFlexLexer lexer(&input, &echoed);
        const RecipientLookahead lookahead(text, &lexer, when);
        ReadTokens(lexer, &stream);
        // Read only after the last token, because with kWhenNeeded the marking can happen part way
        // through the scan.
        if (pReport) *pReport = {lookahead.Marked(), lookahead.BytesRead()};
    }
    stream.echoed = echoed.str();
    return stream;
}

TokenStream ScanWithReferenceScanner(const std::string& text)
{
    TokenStream stream;
    std::ostringstream echoed;
    {
        std::istringstream input(text);
        ScannerMemoryScope scannerRun(text.size());
        ReferenceRecipientFlexLexer lexer(&input, &echoed);
        ReadTokens(lexer, &stream);
    }
    stream.echoed = echoed.str();
    return stream;
}

// Compares tokens first, then their number, then the echoed bytes. The report describes the
// recipient scanner's run only.
testing::AssertionResult SameAsReference(const std::string& text, RecipientLookahead::When when,
                                         LookaheadReport* pReport)
{
    const TokenStream fast = ScanWithRecipientScanner(text, when, pReport);
    const TokenStream reference = ScanWithReferenceScanner(text);
    // The shorter length bounds the loop. If one stream has 5 tokens and the other the same 5 and
    // a sixth, the loop finds nothing and the size test below reports it.
    const size_t count = fast.tokens.size() < reference.tokens.size() ? fast.tokens.size() : reference.tokens.size();
    for (size_t i = 0; i < count; ++i) {
        if (fast.tokens[i] == reference.tokens[i]) continue;
        return testing::AssertionFailure()
               << "text \"" << Printable(text) << "\": token " << i << " is " << TokenName(fast.tokens[i].first)
               << " \"" << Printable(fast.tokens[i].second) << "\", the reference gives "
               << TokenName(reference.tokens[i].first) << " \"" << Printable(reference.tokens[i].second) << "\"";
    }
    if (fast.tokens.size() != reference.tokens.size())
        return testing::AssertionFailure() << "text \"" << Printable(text) << "\": " << fast.tokens.size()
                                           << " tokens, the reference gives " << reference.tokens.size();
    // Echoed bytes belong to no token, so equal token lists can still hide a difference here.
    if (fast.echoed != reference.echoed)
        return testing::AssertionFailure() << "text \"" << Printable(text) << "\": echoes \"" << Printable(fast.echoed)
                                           << "\", the reference echoes \"" << Printable(reference.echoed) << "\"";
    return testing::AssertionSuccess();
}
