// recipline_bench.cpp: the library as a host sees it. The module is loaded at
// run time (the host kit's HostModule.h: dlopen, or LoadLibrary on Windows)
// and reached only through the factories and interfaces of recipline.h.
//
//   recipline_bench [--lib PATH] [--stdout-buffer BYTES] MODE CORPUS
//     parse+read  Parse each line, then GetAt every recipient and GetProp its
//                 three properties, as a host reading a To field does
//     parse       Parse each line, GetCount, Release
//     format1|format2|format3
//                 Format lists of the corpus parsed beforehand (in chunks, so
//                 memory stays bounded); only Format is timed
//     quote       Quote each line
//   recipline_bench [--lib PATH] [--budget SECONDS] growth N...
//                 one line of N recipients: time per recipient of Parse, of
//                 GetAt in index order and of Format (style 2)
//
// The parse path writes syntax-error lines and stray bytes to standard
// output, so standard output is sent to the null device while the library
// runs; result lines go to the original standard output.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "FetchText.h"
#include "HostModule.h"
#include "corpus.h"
#include "recipline.h"

namespace {

const uint32_t kTags[3] = {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS};

FILE* g_out = stdout;  // where result lines go
// --stdout-buffer: the null device's stream fully buffered with this many
// bytes (0: as the C runtime sets it up, which on Windows is unbuffered,
// NUL being a character device, so every echoed byte is a write of its own)
size_t g_cbStdoutBuffer = 0;

struct Counts {
    unsigned long long recipients = 0;
    unsigned long long props = 0;
    unsigned long long outBytes = 0;
    unsigned long long errors = 0;
    HRESULT firstError = S_OK;

    void Fail(HRESULT hr)
    {
        if (!errors++) firstError = hr;
    }
};

IRecipParser* LoadParser(const char* path)
{
    LoadedLibrary lib;
    std::string error;
    if (!LoadRecipLibrary(path, &lib, &error)) {
        fprintf(stderr, "cannot load %s: %s\n", path, error.c_str());
        return nullptr;
    }
    PFN_CreateIRecipParser create = lib.pfnCreateIRecipParser;
    IRecipParser* parser = nullptr;
    if (create(&parser) != S_OK || !parser) {
        fprintf(stderr, "CreateIRecipParser failed\n");
        return nullptr;
    }
    return parser;
}

// Sends standard output to the null device and keeps a stream on the
// original one for the results.
void SilenceStdout()
{
    fflush(stdout);
#ifdef _WIN32
    int saved = _dup(1);
    int null = _open("NUL", _O_WRONLY);
    if (saved < 0 || null < 0) return;
    _dup2(null, 1);
    _close(null);
    g_out = _fdopen(saved, "w");
#else
    int saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0) return;
    dup2(null, 1);
    close(null);
    g_out = fdopen(saved, "w");
#endif
    if (!g_out) g_out = stderr;
    if (g_cbStdoutBuffer) setvbuf(stdout, nullptr, _IOFBF, g_cbStdoutBuffer);
}

long MaxRssKb()
{
#ifdef _WIN32
    return -1;
#else
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
#endif
}

// A caller buffer kept from call to call, grown as the buffer protocol asks
// (FetchText.h); out bytes counts the texts' lengths.
struct OutBuffer {
    std::vector<char> bytes = std::vector<char>(1 << 16);
};

template <class Call>
HRESULT FetchInto(OutBuffer& b, size_t* pcchText, Call call)
{
    const char* psz = nullptr;
    const FetchResult result =
        CallWithBuffer(call, b.bytes.data(), static_cast<int32_t>(b.bytes.size()), &b.bytes, &psz, pcchText);
    return result.sizeMismatch ? E_UNEXPECTED : result.hr;
}

void ReadList(IRecipList* list, Counts& n)
{
    int32_t count = 0;
    list->GetCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        IRecip* recip = nullptr;
        HRESULT hr = list->GetAt(i, &recip);
        if (hr != S_OK || !recip) {
            n.Fail(hr != S_OK ? hr : E_OUTOFMEMORY);
            continue;
        }
        ++n.recipients;
        for (uint32_t tag : kTags) {
            char* value = nullptr;
            if (recip->GetProp(tag, &value) == S_OK && value) {
                ++n.props;
                recip->FreeBuffer(value);
            }
        }
        recip->Release();
    }
}

extern "C" __attribute__((noinline)) void timed_region(IRecipParser* parser, const Corpus* c, bool read, Counts* n)
{
    for (size_t i = 0; i < c->count; ++i) {
        IRecipList* list = nullptr;
        HRESULT hr = parser->Parse(c->lines[i], &list);
        if (hr < 0 || !list) {
            n->Fail(hr);
            continue;
        }
        if (read) {
            ReadList(list, *n);
        } else {
            int32_t count = 0;
            list->GetCount(&count);
            n->recipients += static_cast<unsigned long long>(count);
        }
        list->Release();
    }
}

double RunFormat(IRecipParser* parser, const Corpus* c, int32_t style, Counts& n)
{
    const size_t kChunk = 4096;
    std::vector<IRecipList*> lists;
    OutBuffer buf;
    double seconds = 0;
    for (size_t first = 0; first < c->count; first += kChunk) {
        size_t last = first + kChunk < c->count ? first + kChunk : c->count;
        lists.clear();
        for (size_t i = first; i < last; ++i) {
            IRecipList* list = nullptr;
            HRESULT hr = parser->Parse(c->lines[i], &list);
            if (hr >= 0 && list)
                lists.push_back(list);
            else
                n.Fail(hr < 0 ? hr : E_OUTOFMEMORY);
        }
        double t0 = bench_now();
        for (IRecipList* list : lists) {
            size_t cch = 0;
            HRESULT hr = FetchInto(
                buf, &cch, [&](char* b, int32_t cb, int32_t* p) { return parser->Format(list, style, 0, b, cb, p); });
            if (hr == S_OK)
                n.outBytes += static_cast<unsigned long long>(cch);
            else
                n.Fail(hr);
        }
        seconds += bench_now() - t0;
        for (IRecipList* list : lists) {
            int32_t count = 0;
            list->GetCount(&count);
            n.recipients += static_cast<unsigned long long>(count);
            list->Release();
        }
    }
    return seconds;
}

double RunQuote(IRecipParser* parser, const Corpus* c, Counts& n)
{
    OutBuffer buf;
    double t0 = bench_now();
    for (size_t i = 0; i < c->count; ++i) {
        size_t cch = 0;
        HRESULT hr = FetchInto(buf, &cch, [&](char* b, int32_t cb, int32_t* p) {
            return parser->Quote(nullptr, 0, c->lines[i], b, cb, p);
        });
        if (hr == S_OK)
            n.outBytes += static_cast<unsigned long long>(cch);
        else if (c->lengths[i])
            n.Fail(hr);
    }
    return bench_now() - t0;
}

std::string Extra(const Counts& n, const std::string& more)
{
    char s[160];
    snprintf(s, sizeof s, "errors=%llu", n.errors);
    std::string e = s;
    if (n.errors) {
        snprintf(s, sizeof s, " first_error=0x%08lx", static_cast<unsigned long>(static_cast<uint32_t>(n.firstError)));
        e += s;
    }
    if (n.props) e += " props=" + std::to_string(n.props);
    if (n.outBytes) e += " out_bytes=" + std::to_string(n.outBytes);
    if (!more.empty()) e += " " + more;
    return e;
}

// One line of n recipients in a few of the usual shapes.
std::string GrowthLine(size_t n)
{
    std::string s;
    s.reserve(n * 32);
    char r[96];
    for (size_t i = 0; i < n; ++i) {
        switch (i % 4) {
        case 0: snprintf(r, sizeof r, "user%zu@example.com", i); break;
        case 1: snprintf(r, sizeof r, "John Smith%zu <js%zu@host.example.org>", i, i); break;
        case 2: snprintf(r, sizeof r, "\"Smith, Jane %zu\" <jane%zu@corp.example>", i, i); break;
        default: snprintf(r, sizeof r, "b%zu@host (Bob %zu)", i, i); break;
        }
        if (i) s += ", ";
        s += r;
    }
    return s;
}

int RunGrowth(IRecipParser* parser, const std::vector<size_t>& sizes, double budget)
{
    for (size_t n : sizes) {
        std::string line = GrowthLine(n);
        IRecipList* list = nullptr;
        double t0 = bench_now();
        HRESULT hr = parser->Parse(line.c_str(), &list);
        double tParse = bench_now() - t0;
        if (hr < 0 || !list) {
            fprintf(g_out, "GROWTH %zu error=0x%08lx\n", n, static_cast<unsigned long>(static_cast<uint32_t>(hr)));
            fflush(g_out);
            continue;
        }
        int32_t count = 0;
        list->GetCount(&count);

        // Reading back in index order stops at the time budget, so a list
        // that costs more per step as it grows still ends; the rate is then
        // that of the part visited.
        int32_t visited = 0;
        t0 = bench_now();
        for (; visited < count; ++visited) {
            IRecip* recip = nullptr;
            if (list->GetAt(visited, &recip) == S_OK && recip) recip->Release();
            if ((visited & 1023) == 1023 && bench_now() - t0 > budget) {
                ++visited;
                break;
            }
        }
        double tGetAt = bench_now() - t0;

        OutBuffer buf;
        buf.bytes.resize(line.size() * 2 + 4096);
        size_t cch = 0;
        t0 = bench_now();
        hr =
            FetchInto(buf, &cch, [&](char* b, int32_t cb, int32_t* p) { return parser->Format(list, 2, 0, b, cb, p); });
        double tFormat = bench_now() - t0;
        list->Release();

        auto ns = [](double s, long long k) { return k > 0 ? s * 1e9 / static_cast<double>(k) : 0.0; };
        fprintf(g_out,
                "GROWTH %zu recipients=%d bytes=%zu parse_ns=%.1f getat_ns=%.1f getat_visited=%d "
                "format_ns=%.1f format_hr=0x%08lx maxrss_kb=%ld\n",
                n, count, line.size(), ns(tParse, count), ns(tGetAt, visited), visited, ns(tFormat, count),
                static_cast<unsigned long>(static_cast<uint32_t>(hr)), MaxRssKb());
        fflush(g_out);
    }
    return 0;
}

int Usage(const char* argv0)
{
    fprintf(stderr,
            "usage: %s [--lib PATH] [--stdout-buffer BYTES] parse+read|parse|format1|format2|format3|quote CORPUS\n"
            "       %s [--lib PATH] [--budget SECONDS] growth N...\n",
            argv0, argv0);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    const char* lib = "recipline.dll";
#else
    const char* lib = "build/native/librecipline.so";
#endif
    double budget = 60;
    int a = 1;
    for (; a + 1 < argc && argv[a][0] == '-' && argv[a][1] == '-'; a += 2) {
        if (!strcmp(argv[a], "--lib"))
            lib = argv[a + 1];
        else if (!strcmp(argv[a], "--budget"))
            budget = atof(argv[a + 1]);
        else if (!strcmp(argv[a], "--stdout-buffer"))
            g_cbStdoutBuffer = strtoul(argv[a + 1], nullptr, 10);
        else
            return Usage(argv[0]);
    }
    if (a + 1 >= argc) return Usage(argv[0]);
    std::string mode = argv[a];

    IRecipParser* parser = LoadParser(lib);
    if (!parser) return 1;

    if (mode == "growth") {
        std::vector<size_t> sizes;
        for (int i = a + 1; i < argc; ++i) sizes.push_back(strtoul(argv[i], nullptr, 10));
        SilenceStdout();
        return RunGrowth(parser, sizes, budget);
    }

    Corpus c;
    if (a + 2 != argc) return Usage(argv[0]);
    if (corpus_load(argv[a + 1], &c)) return 1;
    SilenceStdout();
    Counts n;
    std::string name = "recipline-" + mode;
    std::string more;
    double seconds;
    if (mode == "parse" || mode == "parse+read") {
        long base = MaxRssKb();
        double t0 = bench_now();
        timed_region(parser, &c, mode == "parse+read", &n);
        seconds = bench_now() - t0;
        if (base >= 0) more = "maxrss_kb=" + std::to_string(MaxRssKb()) + " base_kb=" + std::to_string(base);
    } else if (mode.size() == 7 && mode.compare(0, 6, "format") == 0 && mode[6] >= '1' && mode[6] <= '3') {
        seconds = RunFormat(parser, &c, mode[6] - '0', n);
    } else if (mode == "quote") {
        seconds = RunQuote(parser, &c, n);
    } else {
        return Usage(argv[0]);
    }
#ifdef _WIN32
    name += "-win32";
#endif
    bench_report(g_out, name.c_str(), &c, n.recipients, seconds, Extra(n, more).c_str());
    parser->Release();
    return 0;
}
