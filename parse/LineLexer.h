// LineLexer.h: only for the parse driver. The recipient scanner reading the
// text of one parse where it lies.
#ifndef RECIPLINE_PARSE_LINELEXER_H
#define RECIPLINE_PARSE_LINELEXER_H

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Diagnostics.h"
#include "ParseScratch.h"
#include "RecipientLexer.h"
#include "ScannerCommon.h"

// The scanner reads the text of one parse where it lies, through its own
// LexerInput: no string stream over a copy of the text, and none of the
// stream machinery per read. flex gets the same bytes in the same pieces
// as from a stream over the text.
//
// A parser object keeps its scanner for the next parse (ScannerKeeper.h).
// Between two texts the scanner keeps flex's buffer and stacks when the
// last text was read to its end and the buffer is of an ordinary line's
// size (the text's memory scope disowns them); otherwise it frees every
// block flex allocated for the last text, inside that text's memory scope,
// and is left as a new one is.
class LineLexer : public RecipientFlexLexer {
public:
    // The text must outlive the scan. Built inside the text's memory
    // scope, whose buffer size flex will use.
    LineLexer(const char* pText, size_t cch) : m_pText(pText), m_cchLeft(cch), m_cbBuffer(ScannerBufferSizeInForce()) {}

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
        m_cbBuffer = 0;
    }

    // After a text: true when flex's blocks are kept for the next text (the
    // text was read to its end, where flex leaves its buffer empty and
    // ready, and the buffer is of an ordinary line's size); the text's
    // memory scope must then disown them. Otherwise they are released.
    bool KeepBlocks(bool bReadToEnd)
    {
        if (bReadToEnd && m_cbBuffer > 0 && m_cbBuffer <= kKeptBuffer && yy_buffer_stack_top == 0) return true;
        ReleaseBlocks();
        return false;
    }

    // The next text, inside its memory scope. A kept buffer that is large
    // enough for it is read again from its start in INITIAL, as flex's own
    // restart at the end of a text leaves it; a smaller one is released,
    // and flex makes one of the size in force.
    void Restart(const char* pText, size_t cch)
    {
        m_pText = pText;
        m_cchLeft = cch;
        const int cbWanted = ScannerBufferSizeInForce();
        if (m_cbBuffer != 0 && m_cbBuffer < cbWanted) ReleaseBlocks();
        if (m_cbBuffer == 0) {
            m_cbBuffer = cbWanted;
            return;
        }
        yy_start = 1;  // INITIAL
        yy_start_stack_ptr = 0;
        yy_did_buffer_switch_on_eof = 0;
        yy_more_flag = 0;
        yy_more_len = 0;
        // What flex's start-up does in this scanner (recipient.l): the echo
        // goes where the library's output is sent at this parse.
        yyout.rdbuf(EchoStreamBuf(yyout.rdbuf()));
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
    // A kept buffer of up to this many bytes; a longer line's is freed.
    static constexpr int kKeptBuffer = 8192;

    const char* m_pText;
    size_t m_cchLeft;
    // The size of flex's buffer: the size in force when flex makes it, at
    // the first yylex of a scanner holding none; 0 once released.
    int m_cbBuffer;
    ParseScratch m_scratch;
};

#endif
