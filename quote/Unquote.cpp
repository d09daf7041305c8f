// Unquote.cpp: UnquoteString, one run of the unquoting scanner, and the
// cases whose result can be told without one.
#include "Unquote.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "ScannerCommon.h"
#include "UnquoteFlexLexer.h"

namespace {

// What a field holds, as far as the shortcut below cares.
struct FieldShape {
    bool bNeedsScanner = false;  // an escape, or a comma or colon the scanner would change
    bool bHasQuote = false;
    bool bHasGroup = false;      // a "(" or "[" opens a parenthesis or bracket group
};

FieldShape ShapeOf(const char* text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    const bool bCommasStay = !pszCommaReplacement || std::strcmp(pszCommaReplacement, ",") == 0;
    FieldShape shape;
    for (const char* p = std::strpbrk(text, "\"\\,:(["); p; p = std::strpbrk(p + 1, "\"\\,:([")) {
        switch (*p) {
        case '"': shape.bHasQuote = true; break;
        case '(': case '[': shape.bHasGroup = true; break;
        case ',': if (!bCommasStay) shape.bNeedsScanner = true; break;
        case ':': if (bStripTypePrefix) shape.bNeedsScanner = true; break;
        default: shape.bNeedsScanner = true; break;  // the backslash
        }
        if (shape.bNeedsScanner || (shape.bHasQuote && shape.bHasGroup)) {
            shape.bNeedsScanner = true;
            break;
        }
    }
    return shape;
}

}  // namespace

std::string& UnquoteStringByScanner(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix)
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

// Building the streams and the scanner costs far more than the text itself,
// and most fields of a parsed line need neither. Without a backslash, and
// without a comma or colon that the scanner would replace or drop, the
// scanner copies every byte but the double quotes: outside groups it drops
// a quote and copies the rest, inside quotes it copies all up to the closing
// quote, and inside parentheses or brackets it copies every byte, quotes
// included. So when only one of quotes and groups occurs, the result is the
// text without its double quotes.
std::string& UnquoteString(std::string& text, const char* pszCommaReplacement, bool bStripTypePrefix)
{
    // Most recipients have no comment and many no display name. An empty
    // text stays empty, and the shared buffer size is never below what it
    // would be raised to.
    if (text.empty()) return text;
    const FieldShape shape = ShapeOf(text.c_str(), pszCommaReplacement, bStripTypePrefix);
    if (shape.bNeedsScanner) return UnquoteStringByScanner(text, pszCommaReplacement, bStripTypePrefix);

    // The same outcome as a scanner run, the shared buffer size included.
    text.resize(std::strlen(text.c_str()));
    RaiseScannerBufferSize(text.size());
    if (shape.bHasQuote) text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}
