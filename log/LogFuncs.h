// LogFuncs.h: the table of the 25 logging entry points, CLogerPFNContainer,
// and its process-wide instance g_LogFuncs. Every logging operation calls
// through this table; each entry holds a built-in version or nothing until
// the shared logging library is found, and an export of that library then
// replaces it. Callers run Load() right before they read an entry, and test
// the entries without a built-in version (16 to 22, 25) for emptiness.
#ifndef RECIPLINE_LOG_LOGFUNCS_H
#define RECIPLINE_LOG_LOGFUNCS_H

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Platform.h"

// One entry: a function pointer in the C calling convention that callers
// invoke like the function itself. Reads are atomic, so a thread that
// calls an entry while another binds the table sees either the old
// function or the new one, both valid.
template <typename Sig>
class CLogEntry;

template <typename R, typename... A>
class CLogEntry<R(A...)> {
public:
    using Fn = R (*)(A...);
    constexpr CLogEntry(Fn pfn) : m_pfn(pfn) {}
    constexpr CLogEntry(std::nullptr_t) : m_pfn(nullptr) {}

    // Calling an empty entry is the caller's fault: test IsEmpty first.
    R operator()(A... args) const { return m_pfn.load(std::memory_order_acquire)(args...); }
    bool IsEmpty() const { return m_pfn.load(std::memory_order_acquire) == nullptr; }
    // A symbol that was not found leaves the entry as it was.
    void Bind(void* pSymbol)
    {
        if (pSymbol) m_pfn.store(reinterpret_cast<Fn>(pSymbol), std::memory_order_release);
    }

private:
    std::atomic<Fn> m_pfn;
};

// The entries that are bound but never called; no caller fixes their
// arguments, so they are kept as opaque pointers.
using UnfixedEntry = void();

class CLogerPFNContainer {
public:
    CLogerPFNContainer();
    // Frees the library, if one was loaded. The entries keep what they
    // hold.
    virtual ~CLogerPFNContainer();
    CLogerPFNContainer(const CLogerPFNContainer&) = delete;
    CLogerPFNContainer& operator=(const CLogerPFNContainer&) = delete;

    // Binds the table unless it is bound. While the library cannot be
    // found, every call searches again; once bound, it does nothing. Safe
    // when several threads make their first call at once.
    void Load();
    // The full path of the logging library, from "conn_install.cfg" beside
    // this module and the product's class registration. Used by Load only.
    bool FindLogLibrary(plat::WChar (&szPath)[260]);

    std::atomic<int32_t> m_bLoaded;
    plat::LibraryHandle m_hLogLib;
    plat::ModuleHandle m_hModule;

    CLogEntry<int(const char*, int, int, int)> RuRIRaz_Error;
    CLogEntry<int(const char*, int, long, long)> RuRIRaz_Error_L;
    CLogEntry<int(const char*, int, const char*, int)> RuRIRaz_Error_S;
    CLogEntry<int(const char*, int, const char*, long, int)> RuRIRaz_Error_SL;
    CLogEntry<int()> RuRIRaz_ErrorLogDelete;
    CLogEntry<int(const char*, int)> RuRIRaz_MusicalBackups;
    CLogEntry<int(const char*)> RuRIRaz_Trace0;
    CLogEntry<int(const char*)> RuRIRaz_Trace00;
    CLogEntry<int(const char*, int, const char*)> RuRIRaz_Trace1;
    CLogEntry<int()> RuRIRaz_BackupLogFile;
    CLogEntry<void(const char*)> RuRIRaz_SetProfileID;
    CLogEntry<const char*()> RuRIRaz_GetProfileID;
    CLogEntry<void(const char*)> RuRIRaz_SetLogFileName;
    CLogEntry<void(const char*)> RuRIRaz_SetLogFilePath;
    CLogEntry<const char*()> RuRIRaz_GetLogFilePath;
    CLogEntry<const char*()> RuRIRaz_GetConfigFile;
    CLogEntry<UnfixedEntry> RuRIRaz_SetConfigFile;
    CLogEntry<UnfixedEntry> RuRIRaz_SetConfigFileWithPath;
    CLogEntry<int(const char*, const char*, int)> RuRIRaz_GetConfigInt;
    CLogEntry<int(const char*, const char*, int)> RuRIRaz_SetConfigInt;
    CLogEntry<UnfixedEntry> RuRIRaz_GetConfigString;
    CLogEntry<int(const char*, const char*, const char*)> RuRIRaz_SetConfigString;
    CLogEntry<int()> RuRIRaz_GetVerbosity;
    CLogEntry<void(int)> RuRIRaz_SetVerbosity;
    CLogEntry<int()> RuRIRaz_LoadSettings;

private:
    // Held only while binding; once m_bLoaded is set the table is only read.
    std::mutex m_bindMutex;
};

extern CLogerPFNContainer g_LogFuncs;

#endif
