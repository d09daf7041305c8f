// QuoteString.cpp: runs the quote scanner once over a text.
#include "QuoteString.h"

#include <cstring>
#include <sstream>

#include "QuoteFlexLexer.h"
#include "ScannerCommon.h"

std::string& QuoteString(std::string& strText, const char* const* ppszSeparators, bool bIgnoreSeparators,
                         bool bMarkAtOnce)
{
    const std::string text(strText.c_str(), std::strlen(strText.c_str()));
    std::istringstream input(text);
    std::ostringstream output;
    {
        // Sized for this text: push-back needs room, and a buffer sized
        // for the longest text ever seen would make every small quote after
        // one huge parse allocate a huge buffer.
        ScannerMemoryScope scannerMemory(text.size());
        QuoteFlexLexer lexer(&input, &output, ppszSeparators, bIgnoreSeparators);
        lexer.SetLookahead(text, bMarkAtOnce);
        lexer.yylex();
    }
    strText = output.str();
    return strText;
}
