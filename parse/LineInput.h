// LineInput.h: only for the parse driver. The recipient scanner reading the
// text of one parse where it lies.
#ifndef RECIPLINE_PARSE_LINEINPUT_H
#define RECIPLINE_PARSE_LINEINPUT_H

#include <cstddef>
#include <streambuf>

#include "RecipientLexer.h"

// A read-only stream buffer over bytes that outlive it.
class LineStreamBuf : public std::streambuf {
public:
    LineStreamBuf(const char* pText, size_t cch)
    {
        char* begin = const_cast<char*>(pText);  // the get area is only read
        setg(begin, begin, begin + cch);
    }
};

// flex's scanner reads through a stream of its own, built over the stream
// buffer of the stream it is given. Handing that stream the line's buffer
// directly spares a string stream and another copy of the text per parse;
// the scanner reads the same bytes in the same pieces.
class LineLexer : public RecipientFlexLexer {
public:
    explicit LineLexer(LineStreamBuf* pInput) { yyin.rdbuf(pInput); }
};

#endif
