// LineLexer.h: only for the parse driver. The recipient scanner reading the
// text of one parse where it lies.
#ifndef RECIPLINE_PARSE_LINELEXER_H
#define RECIPLINE_PARSE_LINELEXER_H

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ParseScratch.h"
#include "RecipientLexer.h"
#include "ScannerCommon.h"

// The scanner reads the text of one parse where it lies, through its own
// LexerInput: no string stream over a copy of the text, and none of the
// stream machinery per read. flex gets the same bytes in the same pieces
// as from a stream over the text.
//
// A parser object keeps its scanner for the next parse (ScannerKeeper.h).
// Between two texts the scanner frees every block flex allocated for the
// last one, inside that text's memory scope, and is left as a new one is.
class LineLexer : public RecipientFlexLexer {
public:
    // The text must outlive the scan.
    LineLexer(const char* pText, size_t cch) : m_pText(pText), m_cchLeft(cch) {}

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
    void Restart(const char* pText, size_t cch)
    {
        m_pText = pText;
        m_cchLeft = cch;
    }

    // The token texts and strings of the parse this scanner reads for; they
    // go with the scanner to the keeper and to the next parse.
    ParseScratch& Scratch() { return m_scratch; }

protected:
    int LexerInput(char* buf, int max_size) override
    {
        const size_t cch = max_size <= 0 ? 0 : std::min(m_cchLeft, static_cast<size_t>(max_size));
        std::memcpy(buf, m_pText, cch);
        m_pText += cch;
        m_cchLeft -= cch;
        return static_cast<int>(cch);
    }

private:
    const char* m_pText;
    size_t m_cchLeft;
    ParseScratch m_scratch;
};

#endif
