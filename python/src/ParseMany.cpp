// ParseMany.cpp: chunks taken in turn by the threads, handed on in order by
// the calling thread.
#include "ParseMany.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "MailFields.h"

namespace {

// Splits the lines into chunks that threads claim from a shared counter, and delivers the finished
// chunks in line order on the calling thread. Only the thread that claimed a chunk writes to it;
// setting done publishes its results to the calling thread. That thread parses unclaimed chunks
// until the one it needs is done, and sleeps only when none are left. A failed line or a refusal
// from deliver ends the work early, and all threads are joined before the shared state goes away.
struct Chunk {
    ChunkResults results;
    bool failed = false;
    ManyFailure failure;
    std::atomic<bool> done{false};
};

// One field of a recipient: its bytes after the others', and whether all
// of them are ASCII (their str needs no decoding then).
void AddField(ChunkResults* pResults, const char* p, size_t n, bool set)
{
    ChunkResults::Field field;
    if (set) {
        field.offset = pResults->text.size();
        field.length = ptrdiff_t(n);
        field.ascii = true;
        for (size_t b = 0; b < n && field.ascii; ++b) field.ascii = static_cast<unsigned char>(p[b]) < 0x80;
        pResults->text.append(p, n);
    }
    pResults->fields.push_back(field);
}

}  // namespace

unsigned DefaultThreads()
{
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is not known.
    return n ? n : 1;
}

bool ParseMany(const std::vector<const char*>& lines, unsigned threads, bool raw, const DeliverChunk& deliver,
               ManyFailure* pFailure, bool* pFailed)
{
    *pFailed = false;
    const size_t count = lines.size();
    if (count == 0) return true;
    if (threads == 0) threads = DefaultThreads();
    // Small enough that every thread gets several and the first results
    // are handed on early; large enough that taking one costs nothing.
    const size_t chunkLines = std::max<size_t>(1, std::min<size_t>(64, count / (size_t(threads) * 8)));
    const size_t chunkCount = (count + chunkLines - 1) / chunkLines;
    threads = unsigned(std::min<size_t>(threads, chunkCount));
    std::unique_ptr<Chunk[]> chunks(new Chunk[chunkCount]);

    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable ready;

    auto take = [&]() -> size_t {
        if (stop.load(std::memory_order_relaxed)) return chunkCount;
        return std::min(next.fetch_add(1), chunkCount);
    };
    auto parse = [&](size_t k, IRecipParser* pParser, EncodedWordDecoder* pDecoder) {
        Chunk& c = chunks[k];
        const size_t begin = k * chunkLines, end = std::min(count, begin + chunkLines);
        // Held for one chunk at a time, so that the interpreter's exit
        // waits for one chunk at most.
        ParserUse use;
        if (!use.Granted()) {
            c.failed = true;
            c.failure = {begin, {"Parse", E_UNEXPECTED}};
            stop.store(true);
        }
        try {
            c.results.recipients.reserve(end - begin);
            c.results.fields.reserve(3 * 4 * (end - begin));
            c.results.text.reserve(128 * (end - begin));
        } catch (const std::bad_alloc&) {
            // Only room made early: the chunk's lines grow it as they need.
        }
        std::vector<Recipient> read;
        for (size_t i = begin; i < end && !c.failed; ++i) {
            CallFailure failure;
            bool ok;
            try {
                const size_t before = c.results.fields.size();
                if (raw) {
                    ParsedList list;
                    ok = list.Parse(lines[i], &failure, pParser) &&
                         list.Read(
                             [](void* p, const char* const fields[3]) {
                                 ChunkResults& r = *static_cast<ChunkResults*>(p);
                                 for (int f = 0; f < 3; ++f)
                                     AddField(&r, fields[f], fields[f] ? std::strlen(fields[f]) : 0, fields[f]);
                                 return true;
                             },
                             &c.results, &failure);
                } else {
                    ok = ParseMailLine(lines[i], &read, &failure, pParser, pDecoder);
                    for (size_t k = 0; ok && k < read.size(); ++k) {
                        for (const std::optional<std::string>* f :
                             {&read[k].displayName, &read[k].addressType, &read[k].address})
                            AddField(&c.results, *f ? (*f)->data() : nullptr, *f ? (*f)->size() : 0, bool(*f));
                    }
                }
                c.results.recipients.push_back(uint32_t((c.results.fields.size() - before) / 3));
            } catch (const std::bad_alloc&) {
                ok = false;
                failure = {"Parse", E_OUTOFMEMORY};
            }
            if (!ok) {
                c.failed = true;
                c.failure = {i, failure};
            }
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            c.done.store(true, std::memory_order_release);
        }
        ready.notify_all();
    };
    auto work = [&] {
        const ThreadParser parser;
        const DecoderLease decoder;
        for (size_t k = take(); k < chunkCount; k = take()) parse(k, parser.Get(), decoder.Get());
    };

    // The threads are stopped and joined however this function is left.
    struct Pool {
        std::atomic<bool>& stop;
        std::vector<std::thread> threads;
        ~Pool()
        {
            stop.store(true);
            for (std::thread& t : threads) t.join();
        }
    } pool{stop, {}};
    try {
        pool.threads.reserve(threads);
        for (unsigned t = 1; t < threads; ++t) pool.threads.emplace_back(work);
    } catch (const std::exception&) {
        // Fewer threads than asked (system_error, bad_alloc): the ones
        // running share the work.
    }

    const ThreadParser parser;
    const DecoderLease decoder;
    bool ok = true;
    for (size_t k = 0; k < chunkCount && ok; ++k) {
        Chunk& c = chunks[k];
        // While chunk k is not ready, parse others rather than wait.
        while (!c.done.load(std::memory_order_acquire)) {
            const size_t j = take();
            if (j < chunkCount) {
                parse(j, parser.Get(), decoder.Get());
                continue;
            }
            std::unique_lock<std::mutex> guard(lock);
            ready.wait(guard, [&] { return c.done.load(std::memory_order_acquire); });
        }
        if (c.failed) {
            *pFailure = c.failure;
            *pFailed = true;
            ok = false;
        } else {
            ok = deliver(k * chunkLines, c.results);
        }
    }
    stop.store(true);
    for (std::thread& t : pool.threads) t.join();
    pool.threads.clear();
    // The chunks' memory belongs to the threads that parsed them: freed
    // here, once they are done, it takes no allocator lock a parsing thread
    // is waiting for.
    chunks.reset();
    return ok;
}
