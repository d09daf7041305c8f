// MemoryReserve.cpp: the reserve for the out-of-memory path of the Windows
// module; nothing in the Linux library.
#include "MemoryReserve.h"

#if defined(_WIN32)

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

// Room for the exception object, the unwinder's first sorting of the
// module's frame tables and whatever small blocks the unwinding path asks
// for. Below the size from which the heap gives a block pages of its own,
// so that freeing it leaves room inside the heap rather than a hole in the
// address space.
constexpr size_t kReserveSize = 256 * 1024;

// Taken with malloc, not operator new: the tests' counting allocator does
// not see it, and nothing but this file ever frees it.
std::atomic<void*> g_pReserve{nullptr};

// Installed as the module's new-handler: operator new calls it when malloc
// failed. Retrying would only eat the reserve; it is freed and the failure
// thrown at once.
void FreeReserveAndThrow()
{
    std::free(g_pReserve.exchange(nullptr));
    throw std::bad_alloc();
}

}  // namespace

bool PrepareForOutOfMemory() noexcept
{
    // Creates this thread's exception state if it has none yet.
    (void)std::uncaught_exceptions();
    if (!g_pReserve.load(std::memory_order_acquire)) {
        void* pBlock = std::malloc(kReserveSize);
        if (!pBlock) return false;
        void* pNone = nullptr;
        if (!g_pReserve.compare_exchange_strong(pNone, pBlock)) std::free(pBlock);
    }
    static const bool s_bInstalled = (std::set_new_handler(FreeReserveAndThrow), true);
    return s_bInstalled;
}

#else

bool PrepareForOutOfMemory() noexcept
{
    return true;
}

#endif
