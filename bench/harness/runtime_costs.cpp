// runtime_costs.cpp: what the C and C++ runtime services a parse leans on
// cost per call, built twice (natively, and for Windows to run under Wine)
// so the two figures of each line can be set side by side. Each line:
// `COST name nanoseconds-per-operation`.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the optimiser from dropping work whose result is unused.
volatile size_t g_sink;

template <class F>
void Time(const char* name, size_t count, F&& op)
{
    op(count / 100);  // warm-up
    const auto t0 = std::chrono::steady_clock::now();
    op(count);
    const std::chrono::duration<double, std::nano> ns = std::chrono::steady_clock::now() - t0;
    std::printf("COST %s %.1f\n", name, ns.count() / static_cast<double>(count));
}

thread_local int t_counter;

// Each call finds the thread's variable anew, as a call into the library does.
__attribute__((noinline)) void BumpThreadLocal()
{
    ++t_counter;
}

}  // namespace

int main()
{
    constexpr size_t kOps = 5000000;
    for (size_t cb : {48, 192, 1024}) {
        const std::string name = "new+delete-" + std::to_string(cb);
        Time(name.c_str(), kOps, [cb](size_t n) {
            for (size_t i = 0; i < n; ++i) {
                void* p = ::operator new(cb);
                g_sink = g_sink + reinterpret_cast<size_t>(p);
                ::operator delete(p);
            }
        });
    }
    Time("thread_local-bump", kOps, [](size_t n) {
        for (size_t i = 0; i < n; ++i) BumpThreadLocal();
        g_sink = g_sink + static_cast<size_t>(t_counter);
    });
    // What a parse measures and copies: fields of a few bytes to a line.
    std::vector<char> text(4096, 'a');
    text.back() = '\0';
    char* volatile src = text.data();
    char dst[256];
    for (size_t cch : {5, 40, 120}) {
        std::string name = "strlen-" + std::to_string(cch);
        src[cch] = '\0';
        Time(name.c_str(), kOps, [&](size_t n) {
            for (size_t i = 0; i < n; ++i) g_sink = g_sink + std::strlen(src);
        });
        src[cch] = 'a';
        name = "memcpy-" + std::to_string(cch);
        Time(name.c_str(), kOps, [&](size_t n) {
            for (size_t i = 0; i < n; ++i) {
                std::memcpy(dst, src, cch + (i & 1));
                g_sink = g_sink + static_cast<size_t>(dst[0]);
            }
        });
    }
    src[40] = '\0';
    Time("strpbrk-40-of-6", kOps, [&](size_t n) {
        for (size_t i = 0; i < n; ++i) g_sink = g_sink + (std::strpbrk(src, "\"\\,:([") == nullptr);
    });
    Time("string-assign-12", kOps, [&](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) {
            s.assign(src, 12);
            g_sink = g_sink + s.size();
        }
    });
    return 0;
}
