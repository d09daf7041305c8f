// QuoteScannerKeeper.cpp: the hand-over of the kept quote scanner.
#include "QuoteScannerKeeper.h"

#include "QuoteLineLexer.h"

QuoteScannerKeeper::~QuoteScannerKeeper()
{
    delete m_pKept.exchange(nullptr);
}

std::unique_ptr<QuoteLineLexer> QuoteScannerKeeper::Take()
{
    // Swapping in null as one atomic step hands the scanner to one thread only.
    return std::unique_ptr<QuoteLineLexer>(m_pKept.exchange(nullptr, std::memory_order_acquire));
}

void QuoteScannerKeeper::GiveBack(std::unique_ptr<QuoteLineLexer> pLexer)
{
    QuoteLineLexer* pNone = nullptr;
    // Release pairs with Take's acquire, publishing the scanner's state; if the slot is full,
    // pLexer still owns its scanner and destroys it.
    if (m_pKept.compare_exchange_strong(pNone, pLexer.get(), std::memory_order_release)) pLexer.release();
}
