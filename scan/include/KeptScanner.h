// KeptScanner.h: for the drivers of the recipient and quote scanners. A
// flex C++ scanner that reads one text after another where it lies, and
// keeps flex's blocks from one text to the next.
#ifndef RECIPLINE_SCAN_KEPTSCANNER_H
#define RECIPLINE_SCAN_KEPTSCANNER_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "ScannerCommon.h"

// The scanner reads its text through its own LexerInput: no string stream
// over a copy of the text, and none of the stream machinery per read. flex
// gets the same bytes in the same pieces as from a stream over the text.
//
// A parser object keeps a scanner for its next call. Between two texts the
// scanner keeps flex's buffer and stacks when the last text was read to its
// end and the buffer is of an ordinary line's size (the text's memory scope
// disowns them); otherwise it frees every block flex allocated for the last
// text, inside that text's memory scope, and is left as a new one is.
//
// Scanner: the generated scanner's class, with a default constructor.
template <class Scanner>
class KeptScanner : public Scanner {
public:
    // The text must outlive the scan. Built inside the text's memory
    // scope, whose buffer size flex will use.
    explicit KeptScanner(std::string_view text) : m_text(text), m_cbBuffer(ScannerBufferSizeInForce()) {}

    // Frees flex's buffer, its buffer stack and its start-condition stack,
    // and sets flex's state back to that of a new scanner: the next yylex
    // starts over in INITIAL with a buffer sized for its own text.
    void ReleaseBlocks()
    {
        this->yypop_buffer_state();
        ScannerFree(this->yy_buffer_stack);
        this->yy_buffer_stack = nullptr;
        this->yy_buffer_stack_top = 0;
        this->yy_buffer_stack_max = 0;
        ScannerFree(this->yy_start_stack);
        this->yy_start_stack = nullptr;
        this->yy_start_stack_depth = 0;
        this->yy_c_buf_p = nullptr;
        this->yy_init = 0;
        this->yy_start = 0;
        ResetCounters();
        m_cbBuffer = 0;
    }

    // After a text: true when flex's blocks are kept for the next text (the
    // text was read to its end, where flex leaves its buffer empty and
    // ready, and the buffer is of an ordinary line's size); the text's
    // memory scope must then disown them. Otherwise they are released.
    bool KeepBlocks(bool bReadToEnd)
    {
        if (bReadToEnd && m_cbBuffer > 0 && m_cbBuffer <= kKeptBuffer && this->yy_buffer_stack_top == 0) return true;
        ReleaseBlocks();
        return false;
    }

    // The next text, inside its memory scope. A kept buffer that is large
    // enough for it is read again from its start in INITIAL, as flex's own
    // restart at the end of a text leaves it; a smaller one is released,
    // and flex makes one of the size in force. True when the kept buffer
    // is read again: what flex's start-up would do is then the caller's.
    bool Restart(std::string_view text)
    {
        m_text = text;
        const int cbWanted = ScannerBufferSizeInForce();
        if (m_cbBuffer != 0 && m_cbBuffer < cbWanted) ReleaseBlocks();
        if (m_cbBuffer == 0) {
            m_cbBuffer = cbWanted;
            return false;
        }
        this->yy_start = 1;  // INITIAL
        ResetCounters();
        return true;
    }

protected:
    int LexerInput(char* buf, int max_size) override
    {
        const size_t cch = max_size <= 0 ? 0 : std::min(m_text.size(), static_cast<size_t>(max_size));
        if (cch > 0) std::memcpy(buf, m_text.data(), cch);
        m_text.remove_prefix(cch);
        return static_cast<int>(cch);
    }

    // The text is forgotten before the scanner goes to its keeper.
    void ForgetText() { m_text = {}; }

private:
    // A kept buffer of up to this many bytes (a text of up to about 4 KB);
    // a longer line's is freed.
    static constexpr int kKeptBuffer = 8192;

    void ResetCounters()
    {
        this->yy_start_stack_ptr = 0;
        this->yy_did_buffer_switch_on_eof = 0;
        this->yy_more_flag = 0;
        this->yy_more_len = 0;
    }

    std::string_view m_text;  // what is left to read
    // The size of flex's buffer: the size in force when flex makes it, at
    // the first yylex of a scanner holding none; 0 once released.
    int m_cbBuffer;
};

#endif
