// LogTestSupport.cpp: fresh logging state, per-test directories, files.
#include "LogTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <regex>
#include <sstream>
#include <thread>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "LogFuncs.h"
#include "Trace.h"

namespace fs = std::filesystem;

namespace logtest {

namespace {
// Strings here are taken as UTF-8; a path built straight from a std::string would be read in the
// ANSI code page on Windows.
fs::path P(const std::string& s)
{
    return fs::u8path(s);
}
}  // namespace

void ResetLogging()
{
    // Destroyed and built again in place: this is what unload and load do.
    g_LogFuncs.~CLogerPFNContainer();
    // Placement new reuses the storage of the object just destroyed, so the two lines must stay a
    // pair: without this one the table would be used, and destroyed again at exit, after its
    // lifetime had ended.
    new (&g_LogFuncs) CLogerPFNContainer();
    g_nVerbosity = -1;
    g_szLogFilePath[0] = 0;
    g_szConfigFilePath[0] = 0;
    g_nErrLogMaxSize = 0;
    g_nErrLogBackups = 0;
    g_nBackupCount = 0;
    g_nFailedOpens = 0;
    g_nRotationNoted = 0;
    g_bLogTorn = false;
    g_bTraceEnabled = 0;
}

const std::string& ExeDir()
{
    // Worked out on the first call and kept, so the returned reference stays good for the rest of
    // the run.
    static const std::string dir = [] {
        char sz[kLogPathSize] = {};
        plat::ExecutablePath(sz, sizeof sz);
        return std::string(sz, DirectoryLength(sz));
    }();
    return dir;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps "\r\n" as it is on Windows, which Lines and the size checks rely on. A
    // file that cannot be opened reads as an empty string, so use Exists to tell a missing file
    // from an empty one.
    std::ifstream in(P(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(P(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    // The error_code overload turns a failed query into false instead of an exception.
    return fs::exists(P(path), ec);
}

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    fs::remove(P(path), ec);
}

std::string ReadUtf16File(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    std::string text;
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return text;
    // Keeps the low byte of each two-byte unit, so 41 00 becomes "A"; an odd byte at the end is
    // dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\r\nb" gives "a" and "b". A "\r\n" at the very end adds no empty piece, so "a\r\n" gives
    // just "a", while "\r\n" alone gives one empty line.
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

const char kDatePattern[] =
    "(?:Sun|Mon|Tue|Wed|Thu|Fri|Sat) (?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
    "(?: [1-9]|0[1-9]|[12][0-9]|3[01]) (?:[01][0-9]|2[0-3]):[0-5][0-9]:(?:[0-5][0-9]|60) [0-9]{4}";
const char kStampPattern[] = "(?:[01][0-9]|2[0-3]):[0-5][0-9]:(?:[0-5][0-9]|60)\\.[0-9]{3}";

namespace {
// line is the prefix matched by pattern, ": ", then text.
bool MatchesPrefixed(const std::regex& prefix, const std::string& line, const std::string& text)
{
    std::smatch m;
    return std::regex_search(line, m, prefix) && line.substr(m.length()) == text;
}
}  // namespace

bool MatchesDate(const std::string& text)
{
    static const std::regex date(kDatePattern);
    return std::regex_match(text, date);
}

bool MatchesTraceLine(const std::string& line, const std::string& text)
{
    static const std::regex stamp(std::string("^") + kStampPattern + ": ");
    return MatchesPrefixed(stamp, line, text);
}

bool MatchesDateLine(const std::string& line, const std::string& text)
{
    static const std::regex date(std::string("^") + kDatePattern + ": ");
    return MatchesPrefixed(date, line, text);
}

bool MatchesHeaderLine(const std::string& line)
{
    static const std::regex header(std::string("^") + kDatePattern + " -- Brackenfold Log File --$");
    return std::regex_match(line, header);
}

std::string TestLibrary(const char* variant)
{
    return ExeDir() + "testlog_" + variant + testplat::kLibSuffix;
}

std::string ChildProgram()
{
    return ExeDir() + "log_child" + testplat::kExeSuffix;
}

intptr_t SpawnAndWaitForMarker(const std::vector<std::string>& args, const std::string& marker)
{
    const intptr_t child = testplat::SpawnChild(ChildProgram(), args);
    if (child == -1) return -1;
    // Polls every 10 ms, up to 1000 times, so for at least 10 seconds if no marker appears; the
    // child's handle is returned in either case, and the caller still has to wait for the child.
    for (int i = 0; i < 1000 && !Exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return child;
}

CScopedTmpDir::CScopedTmpDir(const std::string& dir)
{
#if !defined(_WIN32)
    std::error_code ec;
    fs::create_directories(P(dir), ec);
    if (const char* old = getenv("TMPDIR")) {
        m_bHad = true;
        // Copied before setenv below, which may invalidate the pointer getenv returned.
        m_old = old;
    }
    setenv("TMPDIR", dir.c_str(), 1);
#else
    (void)dir;
#endif
}

CScopedTmpDir::~CScopedTmpDir()
{
#if !defined(_WIN32)
    // The flag tells a variable that was unset from one that was set but empty, so each is put
    // back as it was.
    if (m_bHad)
        setenv("TMPDIR", m_old.c_str(), 1);
    else
        unsetenv("TMPDIR");
#endif
}

void LogTest::SetUp()
{
    // Comes before the directory is cleared, so that a library loaded from it is freed first.
    ResetLogging();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterized tests contain '/', which would otherwise split the directory name
    // into levels.
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    m_dir = ExeDir() + "work" + testplat::kSep + name + testplat::kSep;
    std::error_code ec;
    fs::remove_all(P(m_dir), ec);
    // The throwing overload, unlike the removal above: without its directory the test cannot run.
    fs::create_directories(P(m_dir));
    RemoveFile(ExeDir() + "conn_install.cfg");
    testplat::UseClassesRootFile(m_dir + "classes_root.ini");
    // One GUID per test, so a registration left behind by another test
    // cannot be found.
    m_guid = "{7E1A5C00-0000-4000-8000-" +
             std::to_string(100000000000LL + (std::hash<std::string>()(name) % 899999999999LL)) + "}";
}

void LogTest::TearDown()
{
    // A loaded library has to be freed before its file can be removed on Windows.
    ResetLogging();
    RemoveFile(ExeDir() + "conn_install.cfg");
    testplat::RemoveClassRegistration(m_guid);
    // A failed test leaves its directory behind for inspection; SetUp clears it on the next run.
    if (!HasFailure()) {
        std::error_code ec;
        fs::remove_all(P(m_dir), ec);
    }
}

void LogTest::UseLog(const char* name)
{
    g_LogFuncs.Load();
    g_LogFuncs.RuRIRaz_SetLogFilePath((m_dir + name).c_str());
}

std::string LogTest::MakeProductDir(const std::string& name)
{
    const std::string dir = m_dir + name;
    fs::create_directories(P(dir));
    return dir;
}

void LogTest::WriteConnInstall(const std::string& guid)
{
    WriteFile(ExeDir() + "conn_install.cfg", "[Customer Identification]\r\nProductGUID=" + guid + "\r\n");
}

std::string LogTest::InstallLogLibrary(const std::string& libraryFile, const std::string& productDir)
{
    // A productDir passed in must already exist, because copy_file does not create directories,
    // and must not end in a separator, as one is added below.
    const std::string dir = productDir.empty() ? MakeProductDir("product") : productDir;
    fs::copy_file(P(libraryFile), P(dir + testplat::kSep + testplat::kLogLibraryName),
                  fs::copy_options::overwrite_existing);
    WriteConnInstall(m_guid);
    testplat::SetClassRegistration(m_guid, dir);
    return dir + testplat::kSep + "calls.txt";
}

}  // namespace logtest
