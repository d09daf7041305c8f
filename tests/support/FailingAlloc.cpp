/*
 * Routes the replaced operators new and delete through Allocate and Free, which keep a live-byte
 * total around malloc and free. Each allocation first passes ShouldFail; a null from Allocate
 * becomes std::bad_alloc in the throwing forms and is returned as it is by the nothrow ones. The
 * counters are shared by all threads.
 */
#include "FailingAlloc.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_nCountdown{0};
std::atomic<size_t> g_nCount{0};
std::atomic<bool> g_bFired{false};
std::atomic<size_t> g_cbLive{0};

size_t BlockSize(void* p)
{
#ifdef _WIN32
    return _msize(p);
#else
    return malloc_usable_size(p);
#endif
}

// True when this allocation is the one that must fail.
bool ShouldFail()
{
    g_nCount.fetch_add(1, std::memory_order_relaxed);
    size_t left = g_nCountdown.load(std::memory_order_relaxed);
    while (left != 0) {
        // A failed exchange reloads left, so just one thread takes the step from 1 to 0. After
        // FailAt(2) the first allocation makes it 1, the second fires, and later ones succeed.
        if (g_nCountdown.compare_exchange_weak(left, left - 1)) {
            if (left == 1) {
                g_bFired = true;
                return true;
            }
            return false;
        }
    }
    return false;
}

void* Allocate(size_t n)
{
    if (ShouldFail()) return nullptr;
    // malloc(0) may return null, which would look like a failure.
    void* p = std::malloc(n ? n : 1);
    if (p) g_cbLive.fetch_add(BlockSize(p), std::memory_order_relaxed);
    return p;
}

void Free(void* p)
{
    if (!p) return;
    // The size must be read while the block still exists.
    g_cbLive.fetch_sub(BlockSize(p), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

namespace failalloc {
void FailAt(size_t n)
{
    g_nCount = 0;
    g_bFired = false;
    // Armed last, so the resets above cannot wipe out a failure that has fired.
    g_nCountdown = n;
}
size_t Count()
{
    return g_nCount;
}
bool Fired()
{
    return g_bFired;
}
size_t LiveBytes()
{
    return g_cbLive.load(std::memory_order_relaxed);
}

size_t Sweep(const std::function<void()>& op, const std::function<void(size_t, bool)>& check)
{
    for (size_t n = 1;; ++n) {
        FailAt(n);
        op();
        const bool fired = Fired();
        // Disarms before check allocates; it also clears the fired flag, hence the copy above.
        FailAt(0);
        check(n, fired);
        // With three allocations in op, run 4 is the first not to fire, giving 3.
        if (!fired) return n - 1;
    }
}
}  // namespace failalloc

void* operator new(size_t n)
{
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n)
{
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    return Allocate(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    return Allocate(n);
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Free(p);
}
