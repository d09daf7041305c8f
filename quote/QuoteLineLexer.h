// QuoteLineLexer.h: only for the quote driver and its keeper. The quote
// scanner reading the text of one call where it lies (KeptScanner.h) and
// writing its output into a string of its own.
#ifndef RECIPLINE_QUOTE_QUOTELINELEXER_H
#define RECIPLINE_QUOTE_QUOTELINELEXER_H

#include <cstddef>
#include <string>

#include "KeptScanner.h"
#include "QuoteFlexLexer.h"

// Everything the scanner writes (the actions' Write, and flex's ECHO) comes
// through LexerOutput into its output string. A parser object keeps one
// for its next quote (QuoteScannerKeeper.h); each text sets the actions'
// state afresh (QuoteFlexLexer::StartText).
class QuoteLineLexer : public KeptScanner<QuoteFlexLexer> {
public:
    using KeptScanner::KeptScanner;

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
        ForgetText();
    }

protected:
    void LexerOutput(const char* buf, int size) override
    {
        if (size > 0) m_output.append(buf, static_cast<size_t>(size));
    }

private:
    // Output room kept between texts: about that of the longest text whose
    // buffer is kept.
    static constexpr size_t kKeptOutput = 8192;

    std::string m_output;
};

#endif
