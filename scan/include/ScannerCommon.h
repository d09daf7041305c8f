// ScannerCommon.h: what every flex scanner of the library shares: the
// process-wide buffer size, the allocation functions flex is given, the
// scope that reclaims what flex loses on a fatal path, and the way fatal
// scanner conditions become exceptions. Used by scanner sources (through
// ScannerPrologue.h) and by the drivers that construct scanners.
#ifndef RECIPLINE_PARSE_SCANNERCOMMON_H
#define RECIPLINE_PARSE_SCANNERCOMMON_H

#include <atomic>
#include <cstddef>

// The process-wide scanner buffer size: 4096 at load, it only ever grows,
// to 2n + 10 for the longest text n that any scanner has been given.
extern std::atomic<int> g_cbScannerBuffer;

inline int ScannerBufferSize()
{
    return g_cbScannerBuffer.load(std::memory_order_relaxed);
}

// Raises the buffer size to 2 * cchText + 10 when that is larger, as an
// atomic maximum, so a raise on another thread is never undone. A text too
// long for flex's int sizes throws std::length_error.
void RaiseScannerBufferSize(size_t cchText);

// The size of the buffer a scanner creates at its first yylex call (flex's
// YY_BUF_SIZE): 2n + 10 for the text of the innermost ScannerMemoryScope
// on this thread, else (a scanner run outside any scope) the process-wide
// size. The
// whole text fits one buffer, which is never enlarged while it is scanned;
// a scanner does not take the size of the longest text ever seen, which
// would make every small unquote after one huge parse allocate a huge
// buffer.
int ScannerBufferSizeInForce();

// flex's yyalloc, yyrealloc and yyfree of every scanner call these (see
// ScannerPrologue.h). They allocate with the nothrow operator new, so the
// library's memory accounting and the tests' failing allocator see them;
// a null result is flex's out-of-memory condition. A reallocation keeps
// spare room and grows geometrically: the start-condition stack grows by
// a few entries at a time, and deep nesting must not copy it every time.
void* ScannerAlloc(size_t cb) noexcept;
void* ScannerRealloc(void* pBlock, size_t cb) noexcept;
void ScannerFree(void* pBlock) noexcept;

// The run of one scanner. Given the length of the text the scanner is
// about to read, it raises the process-wide size (RaiseScannerBufferSize)
// and sizes the scanner's buffer for that text.
//
// On some fatal paths flex drops a block it had allocated (the buffer
// record when its character array cannot be had, the old stack when its
// reallocation fails). A scope reclaims every block allocated on its
// thread while it is the innermost one and not freed by its end.
//
// Declare it just BEFORE the scanner, so the scanner is destroyed first;
// scopes nest (an unquote run inside a parse action has its own).
class ScannerMemoryScope {
public:
    explicit ScannerMemoryScope(size_t cchText);
    ~ScannerMemoryScope();
    ScannerMemoryScope(const ScannerMemoryScope&) = delete;
    ScannerMemoryScope& operator=(const ScannerMemoryScope&) = delete;

    // Leaves every block of this scope still live to its owner, which
    // frees it with ScannerFree: a scanner that read its text to the end
    // without a fault keeps its buffer for the next text. Call it before
    // the scanner passes to another thread.
    void Disown() noexcept;

    struct Link {
        Link* pPrev;
        Link* pNext;
    };

private:
    friend int ScannerBufferSizeInForce();
    friend void* ScannerAllocInScope(size_t cbCapacity) noexcept;

    Link m_head;
    ScannerMemoryScope* m_pOuter;
    int m_cbBuffer;  // 2n + 10 for the scope's text
};

// flex's LexerError has written the message to standard error; instead of
// ending the process this throws: std::bad_alloc for flex's out-of-memory
// messages, std::runtime_error for every other fatal condition. Declared
// to return int so that it can stand where flex expects an exit status.
[[noreturn]] int ThrowScannerError(const char* pszMessage);

#endif
