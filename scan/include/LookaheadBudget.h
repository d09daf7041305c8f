// LookaheadBudget.h: what the look-aheads of the recipient and the quote
// scanner share, written once: the reading budget after which a look-ahead
// works out its marks, and which position of the text a scanner's buffer
// offset stands for. Each scanner holds its look-ahead as a member and
// feeds it before every action (ScannerReadCount.h counts the bytes).
#ifndef RECIPLINE_SCAN_LOOKAHEADBUDGET_H
#define RECIPLINE_SCAN_LOOKAHEADBUDGET_H

#include <cstddef>
#include <cstdint>

// A look-ahead costs a few times what scanning an ordinary line does, and
// an ordinary line does not need one: its tokens end where the automaton
// stops reading. So the marks are worked out only once the automaton has
// read more than cReadsPerByte bytes per byte of text plus kcchSlack; work
// stays linear either way.
class LookaheadBudget {
public:
    static constexpr size_t kcchSlack = 1024;

    // No budget: the marks are never worked out on the way.
    LookaheadBudget() = default;
    LookaheadBudget(size_t cchText, size_t cReadsPerByte) : m_cchBudget(cchText * cReadsPerByte + kcchSlack) {}

    // The automaton read cch more bytes. True once, the first time the
    // reading passes the budget: the caller works out its marks then.
    bool NoteRead(size_t cch)
    {
        m_cchRead += cch;
        if (m_cchRead <= m_cchBudget) return false;
        m_cchBudget = SIZE_MAX;
        return true;
    }
    // The marks have been worked out; nothing more is asked of the budget.
    void Spend() { m_cchBudget = SIZE_MAX; }

    size_t BytesRead() const { return m_cchRead; }

private:
    size_t m_cchRead = 0;
    size_t m_cchBudget = SIZE_MAX;
};

// What TextPositionAt returns where the buffer's position is no known
// position of the text.
constexpr size_t kNoTextPosition = SIZE_MAX;

// The position in the text (cchText bytes) of offset cchOffset of the
// scanner's buffer, which holds cchBuffered bytes. The scanner's buffer is
// sized for its text and read in one go (ScannerPrologue.h): until the
// input is used up the buffer holds the whole text when its byte count is
// the text's length. Once it is used up (bInputEnded), flex may have moved
// the rest of the text to the buffer's start (a match that read to the end
// does), and the buffer then holds the text's last cchBuffered bytes.
// Anywhere else the position is unknown and every rule must be tried.
inline size_t TextPositionAt(size_t cchText, ptrdiff_t cchOffset, int cchBuffered, bool bInputEnded)
{
    if (cchOffset < 0 || cchBuffered < 0) return kNoTextPosition;
    const size_t cchBuffer = static_cast<size_t>(cchBuffered);
    if (cchBuffer > cchText || (!bInputEnded && cchBuffer != cchText)) return kNoTextPosition;
    if (static_cast<size_t>(cchOffset) >= cchBuffer) return kNoTextPosition;
    return cchText - cchBuffer + static_cast<size_t>(cchOffset);
}

// Inside a scanner's yylex or member: the text position where the next
// match starts, from flex's own state (for a text of cchText bytes).
#define RECIPLINE_SCANNER_TEXT_POSITION(cchText)                                                   \
    (YY_CURRENT_BUFFER_LVALUE                                                                      \
         ? TextPositionAt((cchText), yy_c_buf_p - YY_CURRENT_BUFFER_LVALUE->yy_ch_buf, yy_n_chars, \
                          YY_CURRENT_BUFFER_LVALUE->yy_buffer_status == YY_BUFFER_EOF_PENDING)     \
         : kNoTextPosition)

#endif
