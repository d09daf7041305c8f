// Unquote.cpp: UnquoteString, one run of the unquoting scanner.
#include "Unquote.h"

#include <cstring>
#include <sstream>

#include "ScannerCommon.h"
#include "UnquoteFlexLexer.h"

namespace {

// True when the scanner would copy every byte unchanged: no quote and no
// backslash (nothing to resolve), no comma it would replace and no colon it
// might drop. Most fields of a parsed line are like this, and building the
// streams and the scanner costs far more than the text itself.
bool IsOwnUnquotedForm(const char* text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    const bool bCommasStay = !pszCommaReplacement || std::strcmp(pszCommaReplacement, ",") == 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '"' || c == '\\' || (c == ',' && !bCommasStay) || (c == ':' && bStripTypePrefix)) return false;
    }
    return true;
}

}  // namespace

std::string& UnquoteString(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    if (IsOwnUnquotedForm(text.c_str(), pszCommaReplacement, bStripTypePrefix)) {
        // The same outcome as a scanner run, the shared buffer size included.
        text.resize(std::strlen(text.c_str()));
        RaiseScannerBufferSize(text.size());
        return text;
    }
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
