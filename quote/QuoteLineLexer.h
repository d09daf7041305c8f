// QuoteLineLexer.h: only for the quote driver and its keeper. The quote
// scanner reading the text of one call where it lies and writing its
// output into a string of its own.
#ifndef RECIPLINE_QUOTE_QUOTELINELEXER_H
#define RECIPLINE_QUOTE_QUOTELINELEXER_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "QuoteFlexLexer.h"
#include "ScannerCommon.h"

// The scanner reads the text through its own LexerInput: no string stream
// over a copy of the text, and flex gets the same bytes in the same pieces
// as from a stream over the text. Everything it writes (the actions'
// Write, and flex's ECHO) comes through LexerOutput into its output string.
//
// A parser object keeps one for its next quote (QuoteScannerKeeper.h).
// Between two texts the scanner keeps flex's buffer and stacks when the
// buffer is of an ordinary line's size (the text's memory scope disowns
// them); otherwise it frees every block flex allocated for the last text,
// inside that text's memory scope, and is left as a new one is. Each text
// sets the actions' state afresh (QuoteFlexLexer::StartText).
class QuoteLineLexer : public QuoteFlexLexer {
public:
    // The text must outlive the scan. Built inside the text's memory
    // scope, whose buffer size flex will use.
    explicit QuoteLineLexer(std::string_view text) : m_text(text), m_cbBuffer(ScannerBufferSizeInForce()) {}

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

    // After a text that yylex quoted to its end, where flex leaves its
    // buffer empty and ready: true when flex's blocks are kept for the next
    // text (the buffer is of an ordinary line's size); the text's memory
    // scope must then disown them. Otherwise they are released.
    bool KeepBlocks()
    {
        if (m_cbBuffer > 0 && m_cbBuffer <= kKeptBuffer && yy_buffer_stack_top == 0) return true;
        ReleaseBlocks();
        return false;
    }

    // The next text, inside its memory scope. A kept buffer that is large
    // enough for it is read again from its start in INITIAL, as flex's own
    // restart at the end of a text leaves it; a smaller one is released,
    // and flex makes one of the size in force.
    void Restart(std::string_view text)
    {
        m_text = text;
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
    }

    // What this text's scan wrote.
    const std::string& Output() const { return m_output; }

    // Before the scanner goes to the keeper: the text is forgotten, and
    // the output and the actions' strings are emptied, those that a long
    // line grew beyond an ordinary one's size freed.
    void ReleaseForNextText()
    {
        ReleaseTextState();
        if (m_output.capacity() > kKeptOutput) {
            std::string().swap(m_output);
        } else {
            m_output.clear();
        }
        m_text = {};
    }

protected:
    int LexerInput(char* buf, int max_size) override
    {
        const size_t cch = max_size <= 0 ? 0 : std::min(m_text.size(), static_cast<size_t>(max_size));
        if (cch > 0) std::memcpy(buf, m_text.data(), cch);
        m_text.remove_prefix(cch);
        return static_cast<int>(cch);
    }

    void LexerOutput(const char* buf, int size) override
    {
        if (size > 0) m_output.append(buf, static_cast<size_t>(size));
    }

private:
    // A kept buffer of up to this many bytes (a text of up to about 4 KB);
    // a longer line's is freed.
    static constexpr int kKeptBuffer = 8192;
    // Output room kept between texts: about that of the longest text whose
    // buffer is kept.
    static constexpr size_t kKeptOutput = 8192;

    std::string_view m_text;  // what is left to read
    // The size of flex's buffer: the size in force when flex makes it, at
    // the first yylex of a scanner holding none; 0 once released.
    int m_cbBuffer;
    std::string m_output;
};

#endif
