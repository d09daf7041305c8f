// Guard.h: turns exceptions thrown inside an interface operation into the
// result codes the host sees, so nothing ever unwinds into the host.
#ifndef RECIPLINE_INTERFACE_GUARD_H
#define RECIPLINE_INTERFACE_GUARD_H

#include <exception>
#include <new>

#include "MemoryReserve.h"
#include "recipline.h"

template <typename Fn>
HRESULT GuardedCall(Fn&& fn) noexcept
{
    // What a failed allocation will need is made ready first.
    if (!PrepareForOutOfMemory()) return E_OUTOFMEMORY;
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

#endif
