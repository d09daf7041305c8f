// ParseScratch.h: only for the parse driver and the grammar's context. The
// storage a parse fills and empties again: the token texts and the strings
// of the recipient in progress. A kept scanner carries it to the next parse
// of the same parser (LineLexer.h), so a short line reuses the chunk and
// the string room of the one before instead of allocating its own.
#ifndef RECIPLINE_PARSE_PARSESCRATCH_H
#define RECIPLINE_PARSE_PARSESCRATCH_H

#include <cstddef>
#include <string>

#include "TokenTexts.h"

struct ParseScratch {
    TokenTexts tokenTexts;
    std::string displayName;
    std::string address;
    std::string addressType;
    std::string comment;

    // Empties everything for the next parse, and frees what a long line
    // grew beyond the size of an ordinary one: a parser object holds a few
    // kilobytes between parses, never the room of its longest line.
    void ReleaseForNextParse()
    {
        tokenTexts.ReleaseForNextParse();
        for (std::string* text : {&displayName, &address, &addressType, &comment}) {
            if (text->capacity() > kKeptString) {
                std::string().swap(*text);
            } else {
                text->clear();
            }
        }
    }

private:
    static constexpr size_t kKeptString = 256;
};

#endif
