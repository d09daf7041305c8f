// ParseContext.h: only for the recipient grammar, its actions and the parse
// driver. The state of one parse: where recipients go, the scanner, and the
// strings collected for the recipient in progress.
#ifndef RECIPLINE_PARSE_PARSECONTEXT_H
#define RECIPLINE_PARSE_PARSECONTEXT_H

#include <string>
#include <vector>

#include "TokenTexts.h"

// Declared, not included: the grammar's token names must not meet the
// system headers that the model's headers bring in on Windows (ATOM).
class CRecip;
class RecipArena;
class RecipSequence;
class RecipientFlexLexer;

struct ParseContext {
    RecipSequence* outList;  // completed recipients are appended here
    RecipientFlexLexer* lexer;
    RecipArena& arena;  // where completed recipients are made
    // In the parse's scratch storage (ParseScratch.h), which outlives it.
    TokenTexts& tokenTexts;  // every token value handed to the parser
    std::string& displayName;
    std::string& address;
    std::string& addressType;
    std::string& comment;  // filled by error recovery only
    bool done = false;     // END has been read
};

// The grammar's token function: the scanner's next token, its text copied
// into tokenTexts and stored through value.
int yylex(char** value, ParseContext* context);
// The generated parser: 0 when the input was read to its end.
int yyparse(ParseContext* context);

#endif
