// HostObjects.h: what every host of the library here (the command and the
// Python module) wants around the public header: interface objects that
// end with Release, and result codes by name.
#ifndef RECIPLINE_HOSTKIT_HOSTOBJECTS_H
#define RECIPLINE_HOSTKIT_HOSTOBJECTS_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "recipline.h"

// Ends an interface object with Release when it goes out of scope.
template <class T>
class Owned {
public:
    Owned() = default;
    ~Owned()
    {
        if (m_p) m_p->Release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T** Out() { return &m_p; }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }

private:
    T* m_p = nullptr;
};

// "E_INVALIDARG" and the like for the codes the library returns; "" for
// any other.
inline const char* ResultCodeName(HRESULT hr)
{
    switch (hr) {
    case S_OK: return "S_OK";
    case S_FALSE: return "S_FALSE";
    case E_INVALIDARG: return "E_INVALIDARG";
    case E_FAIL: return "E_FAIL";
    case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case E_UNEXPECTED: return "E_UNEXPECTED";
    case E_NOTIMPL: return "E_NOTIMPL";
    case TYPE_E_BUFFERTOOSMALL: return "TYPE_E_BUFFERTOOSMALL";
    default: return "";
    }
}

// "E_INVALIDARG (0x80070057)" and the like; the code alone for a code
// without a name.
inline std::string ResultName(HRESULT hr)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    const std::string name = ResultCodeName(hr);
    return name.empty() ? std::string(code) : name + " (" + code + ")";
}

#endif
