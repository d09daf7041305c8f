// ParseDriver.cpp: ParseRecipientList and ParseRecipients, which run the
// recipient scanner under the recipient grammar, and the grammar's token
// function. Writes to standard output only through the scanner's echo and
// the grammar's error lines.
#include "ParseDriver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "FastParse.h"
#include "LineLexer.h"
#include "ParseContext.h"
#include "RecipArena.h"
#include "RecipList.h"
#include "RecipientLexer.h"
#include "RecipientLookahead.h"
#include "ScannerCommon.h"
#include "ScannerKeeper.h"

int yylex(char** value, ParseContext* context)
{
    const int token = context->lexer->yylex();
    // The input holds no zero byte, so a token's length is its text's.
    *value = context->tokenTexts.Copy(context->lexer->YYText(), static_cast<size_t>(context->lexer->YYLeng()));
    return token;
}

namespace {

// A guess at how many recipients a line holds, for the arena's first block:
// they take some thirty bytes each in ordinary mail, and a block too small
// costs only one more allocation.
uint32_t ExpectedRecipients(size_t cch)
{
    return static_cast<uint32_t>(std::min<size_t>(cch / 32 + 1, RecipArena::kMostSlots));
}

HRESULT ParseWithGrammar(std::string_view line, RecipSequence* list, ScannerKeeper* pKeeper, RecipArena& arena);

}  // namespace

HRESULT ParseRecipients(std::string_view line, RecipSequence* list, ScannerKeeper* pKeeper)
{
    // The arena the parser object kept from its last parse, made again
    // when those recipients are gone; the first parse makes the one kept.
    // Without a keeper the arena is the call's own.
    const uint32_t cExpected = ExpectedRecipients(line.size());
    std::unique_ptr<RecipArena> kept = pKeeper ? pKeeper->TakeArena() : nullptr;
    std::optional<RecipArena> own;
    if (kept) {
        kept->Restart(cExpected);
    } else if (pKeeper) {
        kept = std::make_unique<RecipArena>(cExpected);
    } else {
        own.emplace(cExpected);
    }
    RecipArena& arena = kept ? *kept : *own;
    // The common entries in one pass; the rest of the line from the first
    // entry that pass is not sure of, and everything that prints, through
    // the scanner and grammar.
    const bool bFast = FastParseEnabled();
    const size_t cchTaken = bFast ? FastParseRecipients(line, list, arena) : 0;
    const HRESULT hr =
        bFast && cchTaken == line.size() ? S_OK : ParseWithGrammar(line.substr(cchTaken), list, pKeeper, arena);
    if (pKeeper) pKeeper->GiveBackArena(std::move(kept));
    return hr;
}

namespace {

HRESULT ParseWithGrammar(std::string_view line, RecipSequence* list, ScannerKeeper* pKeeper, RecipArena& arena)
{
    // The scanner reads the text where it lies; its caller keeps it.
    ScannerMemoryScope scannerRun(line.size());
    std::unique_ptr<LineLexer> lexer = pKeeper ? pKeeper->Take() : nullptr;
    if (lexer) {
        lexer->Restart(line);
    } else {
        lexer = std::make_unique<LineLexer>(line);
    }
    HRESULT hr;
    bool bReadToEnd = false;
    {
        // Most lines are scanned without marks; a line on which the
        // scanner reads far ahead gets them (RecipientLookahead.h).
        const RecipientLookahead lookahead(line, lexer.get(), RecipientLookahead::When::kWhenNeeded);
        ParseScratch& s = lexer->Scratch();
        ParseContext context{list,      lexer.get(),   arena,     s.tokenTexts, s.displayName,
                             s.address, s.addressType, s.comment, false};
        hr = yyparse(&context) == 0 ? S_OK : E_FAIL;
        bReadToEnd = context.done;
    }
    // A scanner that threw on the way is destroyed, before the scope.
    if (pKeeper) {
        // Kept blocks must leave the scope before another thread can take
        // the scanner.
        if (lexer->KeepBlocks(bReadToEnd)) scannerRun.Disown();
        lexer->Scratch().ReleaseForNextParse();
        pKeeper->GiveBack(std::move(lexer));
    }
    return hr;
}

}  // namespace

namespace {

// A line up to this long is copied to the stack rather than the heap.
constexpr size_t kLocalCopy = 1024;

// Destroys the entries from first to last and removes them.
void DestroyRange(RecipSequence& recips, RecipSequence::iterator first, RecipSequence::iterator last)
{
    for (auto it = first; it != last; ++it) delete *it;
    recips.erase(first, last);
}

}  // namespace

HRESULT ParseRecipientList(CRecipList& list, const char* pszText, ScannerKeeper* pKeeper)
{
    RecipSequence& recips = list.Recipients();
    const size_t oldCount = recips.size();
    const size_t cch = std::strlen(pszText);
    // The parse works on a private copy; an ordinary line's fits on the
    // stack, which spares an allocation and its free on every line.
    char local[kLocalCopy];
    std::unique_ptr<char[]> heapCopy;
    char* copy = local;
    if (cch >= sizeof local) {
        heapCopy.reset(new (std::nothrow) char[cch + 1]);
        if (!heapCopy) return E_OUTOFMEMORY;
        copy = heapCopy.get();
    }
    std::memcpy(copy, pszText, cch + 1);

    HRESULT hr;
    try {
        hr = ParseRecipients(std::string_view(copy, cch), &recips, pKeeper);
    } catch (...) {
        // What this call appended goes; the list is as it was.
        DestroyRange(recips, recips.begin() + oldCount, recips.end());
        throw;
    }
    heapCopy.reset();

    const auto firstNew = recips.begin() + oldCount;
    if (hr < 0) {
        DestroyRange(recips, firstNew, recips.end());
        return hr;
    }
    DestroyRange(recips, recips.begin(), firstNew);
    return S_OK;
}
