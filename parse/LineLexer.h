// LineLexer.h: only for the parse driver. The recipient scanner reading the
// text of one parse where it lies, kept by the parser object for its next
// parse (ScannerKeeper.h) with the parse's scratch storage.
#ifndef RECIPLINE_PARSE_LINELEXER_H
#define RECIPLINE_PARSE_LINELEXER_H

#include <string_view>

#include "Diagnostics.h"
#include "KeptScanner.h"
#include "ParseScratch.h"
#include "RecipientLexer.h"

class LineLexer : public KeptScanner<RecipientFlexLexer> {
public:
    using KeptScanner::KeptScanner;

    // The next text, inside its memory scope (KeptScanner::Restart). A
    // kept buffer is read again as a new scanner's would be: its echo goes
    // where the library's output is sent at this parse, as flex's start-up
    // sets it in this scanner (recipient.l).
    void Restart(std::string_view text)
    {
        if (KeptScanner::Restart(text)) yyout.rdbuf(EchoStreamBuf(yyout.rdbuf()));
    }

    // The token texts and strings of the parse this scanner reads for; they
    // go with the scanner to the keeper and to the next parse.
    ParseScratch& Scratch() { return m_scratch; }

private:
    ParseScratch m_scratch;
};

#endif
