// ScannerKeeper.h: one recipient scanner kept between the parses of a
// parser object. Building flex's C++ scanner (two standard streams, each
// looking up its locale's facets) costs more than scanning most recipient
// lines, and a host parses line after line with the same parser. Any
// number of threads may parse with the same keeper: a parse takes the kept
// scanner if there is one and builds its own if not, and gives a scanner
// back when it ends well; only one is kept. The same goes for the arena
// the recipients of a parse are made in (RecipArena.h): the kept one
// makes its block again when the last parse's recipients are all gone.
#ifndef RECIPLINE_PARSE_SCANNERKEEPER_H
#define RECIPLINE_PARSE_SCANNERKEEPER_H

#include <atomic>
#include <memory>

class LineLexer;
class RecipArena;

class ScannerKeeper {
public:
    ScannerKeeper() = default;
    ~ScannerKeeper();
    ScannerKeeper(const ScannerKeeper&) = delete;
    ScannerKeeper& operator=(const ScannerKeeper&) = delete;

    // The kept scanner, now the caller's, or null.
    std::unique_ptr<LineLexer> Take();
    // Keeps a scanner that holds no blocks of flex's (LineLexer::
    // ReleaseBlocks), unless one is kept already.
    void GiveBack(std::unique_ptr<LineLexer> pLexer);

    // The kept arena, now the caller's, or null; and its return, unless
    // one is kept already.
    std::unique_ptr<RecipArena> TakeArena();
    void GiveBackArena(std::unique_ptr<RecipArena> pArena);

private:
    std::atomic<LineLexer*> m_pKept{nullptr};
    std::atomic<RecipArena*> m_pArena{nullptr};
};

#endif
