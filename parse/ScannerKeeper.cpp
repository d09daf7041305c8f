// ScannerKeeper.cpp: the hand-over of the kept scanner.
#include "ScannerKeeper.h"

#include "LineLexer.h"
#include "RecipArena.h"

ScannerKeeper::~ScannerKeeper()
{
    delete m_pKept.exchange(nullptr);
    delete m_pArena.exchange(nullptr);
}

std::unique_ptr<RecipArena> ScannerKeeper::TakeArena()
{
    // Swapping in null makes the caller sole owner, so two threads never get the same arena; null
    // means none was kept.
    return std::unique_ptr<RecipArena>(m_pArena.exchange(nullptr, std::memory_order_acquire));
}

void ScannerKeeper::GiveBackArena(std::unique_ptr<RecipArena> pArena)
{
    RecipArena* pNone = nullptr;
    // Fills only an empty slot; otherwise pArena still owns the surplus arena and deletes it on
    // return.
    if (m_pArena.compare_exchange_strong(pNone, pArena.get(), std::memory_order_release)) pArena.release();
}

std::unique_ptr<LineLexer> ScannerKeeper::Take()
{
    return std::unique_ptr<LineLexer>(m_pKept.exchange(nullptr, std::memory_order_acquire));
}

void ScannerKeeper::GiveBack(std::unique_ptr<LineLexer> pLexer)
{
    LineLexer* pNone = nullptr;
    // Without release() after a successful store, pLexer would delete the scanner the slot now
    // holds.
    if (m_pKept.compare_exchange_strong(pNone, pLexer.get(), std::memory_order_release)) pLexer.release();
}
