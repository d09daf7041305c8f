// ParseMany.cpp: lines handed out to threads in small chunks, so that a
// few long lines do not leave the other threads idle.
#include "ParseMany.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

unsigned DefaultThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

void ParseMany(const std::vector<std::string>& lines, unsigned threads, ManyResult* pResult)
{
    const size_t count = lines.size();
    pResult->recipients.assign(count, {});
    pResult->failure = {};
    pResult->failed = false;
    if (count == 0) return;
    if (threads == 0) threads = DefaultThreads();
    threads = unsigned(std::min<size_t>(threads, count));
    const size_t chunk = std::max<size_t>(1, std::min<size_t>(64, count / (size_t(threads) * 8)));

    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex failureLock;
    auto work = [&] {
        for (;;) {
            const size_t begin = next.fetch_add(chunk);
            if (begin >= count || stop.load(std::memory_order_relaxed)) return;
            const size_t end = std::min(count, begin + chunk);
            for (size_t i = begin; i < end; ++i) {
                CallFailure failure;
                bool ok;
                try {
                    ok = ParseLine(lines[i], &pResult->recipients[i], &failure);
                } catch (const std::bad_alloc&) {
                    ok = false;
                    failure = {"Parse", E_OUTOFMEMORY};
                }
                if (!ok) {
                    std::lock_guard<std::mutex> lock(failureLock);
                    // The earliest line that failed is the one reported,
                    // whichever thread met its failure first.
                    if (!pResult->failed || i < pResult->failedLine) {
                        pResult->failed = true;
                        pResult->failure = failure;
                        pResult->failedLine = i;
                    }
                    stop.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        }
    };

    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked: the ones running share the work
        }
    }
    work();
    for (std::thread& t : pool) t.join();
}
