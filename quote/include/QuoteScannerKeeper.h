// QuoteScannerKeeper.h: one quote scanner kept between the quotes of a
// parser object. Building flex's C++ scanner (two standard streams, each
// looking up its locale's facets) costs more than quoting most recipient
// lines, and a host quotes line after line with the same parser. Any
// number of threads may quote with the same keeper: a quote takes the kept
// scanner if there is one and builds its own if not, and gives a scanner
// back when it ends well; only one is kept.
//
// The same hand-over as the recipient scanner's keeper (parse/), written
// again here: the interface, which holds both, sees neither scanner class,
// and a keeper shared through scan/ would need scan's headers there.
#ifndef RECIPLINE_QUOTE_QUOTESCANNERKEEPER_H
#define RECIPLINE_QUOTE_QUOTESCANNERKEEPER_H

#include <atomic>
#include <memory>

class QuoteLineLexer;

class QuoteScannerKeeper {
public:
    QuoteScannerKeeper() = default;
    ~QuoteScannerKeeper();
    QuoteScannerKeeper(const QuoteScannerKeeper&) = delete;
    QuoteScannerKeeper& operator=(const QuoteScannerKeeper&) = delete;

    // The kept scanner, now the caller's, or null.
    std::unique_ptr<QuoteLineLexer> Take();
    // Keeps a scanner whose blocks belong to no memory scope, unless one
    // is kept already.
    void GiveBack(std::unique_ptr<QuoteLineLexer> pLexer);

private:
    std::atomic<QuoteLineLexer*> m_pKept{nullptr};
};

#endif
