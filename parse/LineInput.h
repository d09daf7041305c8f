// LineInput.h: only for the parse driver. The recipient scanner reading the
// text of one parse where it lies.
#ifndef RECIPLINE_PARSE_LINEINPUT_H
#define RECIPLINE_PARSE_LINEINPUT_H

#include <cstddef>
#include <streambuf>

#include "RecipientLexer.h"
#include "ScannerCommon.h"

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
//
// A parser object keeps its scanner for the next parse (ScannerKeeper.h).
// Between two texts the scanner frees every block flex allocated for the
// last one, inside that text's memory scope, and is left as a new one is.
class LineLexer : public RecipientFlexLexer {
public:
    explicit LineLexer(LineStreamBuf* pInput) { yyin.rdbuf(pInput); }

    // Frees flex's buffer, its buffer stack and its start-condition stack,
    // and sets flex's state back to that of a new scanner: the next yylex
    // starts over in INITIAL with a buffer sized for its own text.
    void ReleaseBlocks()
    {
        yypop_buffer_state();
        ScannerFree(yy_buffer_stack);
        yy_buffer_stack = nullptr;
        yy_buffer_stack_top = 0;
        yy_buffer_stack_max = 0;
        ScannerFree(yy_start_stack);
        yy_start_stack = nullptr;
        yy_start_stack_ptr = 0;
        yy_start_stack_depth = 0;
        yy_c_buf_p = nullptr;
        yy_init = 0;
        yy_start = 0;
        yy_did_buffer_switch_on_eof = 0;
        yy_more_flag = 0;
        yy_more_len = 0;
    }

    // A scanner whose blocks were released reads the next text.
    void Restart(LineStreamBuf* pInput)
    {
        yyin.clear();
        yyin.rdbuf(pInput);
    }
};

#endif
