// Unquote.cpp: UnquoteString, one run of the unquoting scanner.
#include "Unquote.h"

#include <sstream>

#include "ScannerCommon.h"
#include "UnquoteFlexLexer.h"

std::string& UnquoteString(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    const std::string work(text.c_str());
    std::istringstream input(work);
    std::ostringstream output;
    {
        ScannerMemoryScope scannerRun(work.size());
        UnquoteFlexLexer lexer(&input, &output);
        lexer.commaReplacement = pszCommaReplacement ? pszCommaReplacement : ",";
        lexer.stripTypePrefix = bStripTypePrefix;
        lexer.yylex();
    }
    text = output.str();
    return text;
}
