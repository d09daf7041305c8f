// ReplayMain.cpp: runs a fuzz target over saved inputs, so that the ordinary
// builds (g++, the sanitizer builds, the Windows executables under Wine)
// check every corpus entry without libFuzzer. Arguments are files or
// folders; folders are read recursively in name order. An empty run fails,
// so that a corpus path gone wrong does not pass silently.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {
// The input being replayed, named when a check ends the process.
std::string g_current;

void NameInput(int)
{
    std::fprintf(stderr, "replay: the failing input is %s\n", g_current.c_str());
    std::fflush(stderr);
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (fs::is_regular_file(arg, ec)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }

    // The parser reports syntax errors and echoes unmatched bytes on
    // standard output; over a whole corpus that is only noise.
#if defined(_WIN32)
    if (!std::freopen("NUL", "w", stdout)) return 2;
#else
    if (!std::freopen("/dev/null", "w", stdout)) return 2;
#endif

    std::signal(SIGABRT, NameInput);
    for (const fs::path& path : inputs) {
        g_current = path.string();
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "replay: %zu inputs passed\n", inputs.size());
    return 0;
}
