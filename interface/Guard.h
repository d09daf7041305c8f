// Guard.h: turns exceptions thrown inside an interface operation into the
// result codes the host sees, so nothing ever unwinds into the host.
#ifndef RECIPLINE_INTERFACE_GUARD_H
#define RECIPLINE_INTERFACE_GUARD_H

#include <exception>
#include <new>

#include "recipline.h"

template <typename Fn>
HRESULT GuardedCall(Fn&& fn) noexcept
{
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

#endif
