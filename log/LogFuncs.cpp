// LogFuncs.cpp: the entry-point table, its search for the shared logging
// library and the binding of its exports.
#include "LogFuncs.h"

#include "BuiltinLog.h"

// Holds the table that every logging call goes through and swaps its entries from the built-in
// functions to the exports of a shared library once that library is found. Load does the work: it
// asks FindLogLibrary for a path, loads the library, binds each export by name and only then sets
// m_bLoaded. FindLogLibrary gets the path in a chain, from a config file beside the module to a
// product identifier, from there to a registry key and the product's directory. Until all of this
// succeeds the table stays usable with what the constructor put in it.
CLogerPFNContainer g_LogFuncs;

// Construction touches neither disk nor registry; the search waits for the first Load. The entries
// given nullptr have no built-in version to fall back on.
CLogerPFNContainer::CLogerPFNContainer()
    : m_bLoaded(0),
      m_hLogLib(nullptr),
      m_hModule(nullptr),
      RuRIRaz_Error(builtin::RuRIRaz_Error),
      RuRIRaz_Error_L(builtin::RuRIRaz_Error_L),
      RuRIRaz_Error_S(builtin::RuRIRaz_Error_S),
      RuRIRaz_Error_SL(builtin::RuRIRaz_Error_SL),
      RuRIRaz_ErrorLogDelete(builtin::RuRIRaz_ErrorLogDelete),
      RuRIRaz_MusicalBackups(builtin::RuRIRaz_MusicalBackups),
      RuRIRaz_Trace0(builtin::RuRIRaz_Trace0),
      RuRIRaz_Trace00(builtin::RuRIRaz_Trace00),
      RuRIRaz_Trace1(builtin::RuRIRaz_Trace1),
      RuRIRaz_BackupLogFile(builtin::RuRIRaz_BackupLogFile),
      RuRIRaz_SetProfileID(builtin::RuRIRaz_SetProfileID),
      RuRIRaz_GetProfileID(builtin::RuRIRaz_GetProfileID),
      RuRIRaz_SetLogFileName(builtin::RuRIRaz_SetLogFileName),
      RuRIRaz_SetLogFilePath(builtin::RuRIRaz_SetLogFilePath),
      RuRIRaz_GetLogFilePath(builtin::RuRIRaz_GetLogFilePath),
      RuRIRaz_GetConfigFile(nullptr),
      RuRIRaz_SetConfigFile(nullptr),
      RuRIRaz_SetConfigFileWithPath(nullptr),
      RuRIRaz_GetConfigInt(nullptr),
      RuRIRaz_SetConfigInt(nullptr),
      RuRIRaz_GetConfigString(nullptr),
      RuRIRaz_SetConfigString(nullptr),
      RuRIRaz_GetVerbosity(builtin::RuRIRaz_GetVerbosity),
      RuRIRaz_SetVerbosity(builtin::RuRIRaz_SetVerbosity),
      RuRIRaz_LoadSettings(nullptr)
{
}

// An entry bound to the library points into its code, so none may be called after this runs.
CLogerPFNContainer::~CLogerPFNContainer()
{
    if (m_hLogLib) {
        plat::FreeSharedLibrary(m_hLogLib);
        m_hLogLib = nullptr;
    }
    m_hModule = nullptr;
    m_bLoaded.store(0);
}

void CLogerPFNContainer::Load()
{
    // The acquire pairs with the release store at the end of Load: a thread that sees 1 here also
    // sees every bound entry.
    if (m_bLoaded.load(std::memory_order_acquire)) return;
    // Several threads may make their first logging call at once: one binds,
    // the others wait and then find the table bound (or search again
    // themselves when the library is still absent).
    std::unique_lock<std::mutex> lock(m_bindMutex, std::defer_lock);
    // A failed lock must not throw into a logging call. The entries stay as they are and the next
    // call tries again.
    try {
        lock.lock();
    } catch (const std::exception&) {
        return;
    }
    // Without this second test a thread that had waited would load the library again and overwrite
    // m_hLogLib, which the destructor frees only once.
    if (m_bLoaded.load(std::memory_order_relaxed)) return;

    m_hModule = g_hModule;
    plat::WChar szPath[260] = {};
    if (FindLogLibrary(szPath)) m_hLogLib = plat::LoadSharedLibrary(szPath);
    if (!m_hLogLib) return;

    // Each export is bound on its own, so a library lacking some of them leaves a mix of its
    // functions and the earlier entries.
    RuRIRaz_Error.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_Error"));
    RuRIRaz_Error_L.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_Error_L"));
    RuRIRaz_Error_S.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_Error_S"));
    RuRIRaz_Error_SL.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_Error_SL"));
    RuRIRaz_ErrorLogDelete.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_ErrorLogDelete"));
    RuRIRaz_MusicalBackups.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_MusicalBackups"));
    RuRIRaz_Trace0.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_Trace0"));
    RuRIRaz_Trace00.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_Trace00"));
    RuRIRaz_Trace1.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_Trace1"));
    RuRIRaz_SetLogFileName.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetLogFileName"));
    RuRIRaz_SetLogFilePath.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetLogFilePath"));
    RuRIRaz_GetLogFilePath.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_GetLogFilePath"));
    RuRIRaz_BackupLogFile.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_BackupLogFile"));
    RuRIRaz_SetProfileID.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetProfileID"));
    RuRIRaz_GetProfileID.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_GetProfileID"));
    RuRIRaz_GetConfigFile.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_GetConfigFile"));
    RuRIRaz_SetConfigFile.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetConfigFile"));
    RuRIRaz_SetConfigFileWithPath.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetConfigFileWithPath"));
    RuRIRaz_GetConfigInt.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_GetConfigInt"));
    RuRIRaz_SetConfigInt.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetConfigInt"));
    RuRIRaz_GetConfigString.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_GetConfigString"));
    RuRIRaz_SetConfigString.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetConfigString"));
    RuRIRaz_GetVerbosity.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_GetVerbosity"));
    RuRIRaz_SetVerbosity.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_SetVerbosity"));
    RuRIRaz_LoadSettings.Bind(plat::LibrarySymbol(m_hLogLib, "RuRIRaz_LoadSettings"));

    // Set last, and even when some exports were missing: those are not looked up again.
    m_bLoaded.store(1, std::memory_order_release);
}

namespace {

// Appends src to dst (n units used of cch); false when it does not fit.
bool AppendWide(plat::WChar* dst, size_t& n, size_t cch, const plat::WChar* src)
{
    size_t len = 0;
    while (src[len]) ++len;
    // Equality is refused too, because the terminator needs a unit: with n = 6 and cch = 260, 253
    // units fit and 254 do not. On refusal dst and n are unchanged.
    if (n + len >= cch) return false;
    // Copies the terminator as well; n then stops on it, so the next append overwrites it.
    for (size_t i = 0; i <= len; ++i) dst[n + i] = src[i];
    n += len;
    return true;
}

}  // namespace

bool CLogerPFNContainer::FindLogLibrary(plat::WChar (&szPath)[260])
{
    constexpr size_t kMaxPath = 260;
    plat::WChar szFile[kMaxPath] = {};
    if (!plat::ModulePath(m_hModule, szFile, kMaxPath)) return false;

    // "conn_install.cfg" beside this module names the product.
    size_t n = 0;
    // Leaves n just past the last separator or drive colon: "C:\app\m.dll" gives 7, "C:m.dll"
    // gives 2.
    for (size_t i = 0; szFile[i]; ++i)
        if (plat::IsPathSeparator(szFile[i]) || (i == 1 && szFile[i] == u':')) n = i + 1;
    szFile[n] = 0;
    if (!AppendWide(szFile, n, kMaxPath, u"conn_install.cfg")) return false;

    plat::WChar szGuid[kMaxPath] = {};
    if (plat::ProfileRead(u"Customer Identification", u"ProductGUID", u"", szGuid, kMaxPath, szFile) == 0) return false;

    // The value is used exactly as read, so it must be spelled the way
    // class-identifier keys are named.
    plat::WChar szKey[kMaxPath + 8] = u"CLSID\\";
    // The six units of "CLSID\" already in szKey.
    size_t k = 6;
    if (!AppendWide(szKey, k, sizeof szKey / sizeof szKey[0], szGuid)) return false;

    plat::WChar szProduct[261] = {};
    // Counted in bytes, not units: 522 goes in, and the size that comes back is halved below. A
    // returned 494 gives 247 + 13 = 260 and passes; 496 gives 261 and is refused.
    uint32_t cbProduct = sizeof szProduct;
    if (!plat::ReadClassRegistryString(szKey, u"ProductPath", szProduct, &cbProduct)) return false;
    // Room for the path, the library's file name and the terminator.
    if (cbProduct / 2 + 13 > kMaxPath) return false;

    size_t p = 0;
    szPath[0] = 0;
    // The two parts are joined with nothing put between them.
    return AppendWide(szPath, p, kMaxPath, szProduct) && AppendWide(szPath, p, kMaxPath, plat::kLogLibraryFile);
}
