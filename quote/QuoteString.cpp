// QuoteString.cpp: runs the quote scanner once over a text.
#include "QuoteString.h"

#include <cstring>
#include <sstream>

#include "QuoteFlexLexer.h"
#include "ScannerCommon.h"

std::string& QuoteString(std::string& strText, const char* const* ppszSeparators, bool bIgnoreSeparators)
{
    std::istringstream input(std::string(strText.c_str(), std::strlen(strText.c_str())));
    std::ostringstream output;
    {
        RaiseScannerBufferSize(input.str().size());
        ScannerMemoryScope scannerMemory;
        QuoteFlexLexer lexer(&input, &output, ppszSeparators, bIgnoreSeparators);
        lexer.yylex();
    }
    strText = output.str();
    return strText;
}
