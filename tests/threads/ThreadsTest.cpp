// Sixteen threads and more, each with parser and list objects of its own,
// parse, format, quote and unquote for a few seconds and compare every
// result with the one a single thread computed beforehand. Eight more
// share one list and one recipient and only read them. The texts range
// from a few bytes to hundreds of kilobytes and keep getting longer, so the
// process-wide scanner buffer size keeps being raised while other threads'
// scanners read it. One variant runs with the trace switch on, so the
// logging state sees its first use from many threads at once; another
// switches the parse's fast path on and off all the while, which changes
// no result.
//
// Built in every configuration; the tsan preset is where it earns its
// keep. RECIPLINE_THREAD_SECONDS sets the length of each variant (2 s).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CallerBuffer.h"
#include "FastParse.h"
#include "Platform.h"
#include "RecipHelpers.h"
#include "TestText.h"
#include "Trace.h"
#include "recipline.h"

namespace {

const int kThreads = 16;

double Seconds()
{
    const char* psz = std::getenv("RECIPLINE_THREAD_SECONDS");
    const double s = psz ? std::atof(psz) : 0.0;
    return s > 0 ? s : 2.0;
}

// A text handed out through the caller-buffer protocol, asked for as a
// host does: size first, then the text. Empty with hr when it fails.
template <typename Call>
std::string ViaBuffer(const Call& call, HRESULT* phr)
{
    std::string text;
    *phr = ReadViaBuffer(call, &text);
    return text;
}

// Everything the threads compute for one text.
struct Results {
    HRESULT parseHr = E_FAIL;
    std::vector<Recipient> recips;
    HRESULT formatHr[3] = {E_FAIL, E_FAIL, E_FAIL};
    std::string formatted[3];
    HRESULT quoteHr = E_FAIL;
    std::string quoted;
    HRESULT unquoteHr = E_FAIL;
    std::string unquoted;

    bool operator==(const Results& o) const
    {
        for (int i = 0; i < 3; ++i)
            if (formatHr[i] != o.formatHr[i] || formatted[i] != o.formatted[i]) return false;
        return parseHr == o.parseHr && recips == o.recips && quoteHr == o.quoteHr && quoted == o.quoted &&
               unquoteHr == o.unquoteHr && unquoted == o.unquoted;
    }
};

Results Compute(IRecipParser* parser, const std::string& text, bool bQuoting)
{
    Results r;
    IRecipList* list = nullptr;
    r.parseHr = parser->Parse(text.c_str(), &list);
    if (r.parseHr == S_OK && list) {
        r.recips = ReadList(list);
        for (int32_t style = 1; style <= 3; ++style) {
            r.formatted[style - 1] = ViaBuffer(
                [&](char* buf, int32_t cb, int32_t* pcch) { return parser->Format(list, style, 0, buf, cb, pcch); },
                &r.formatHr[style - 1]);
        }
        list->Release();
    }
    if (bQuoting) {
        r.quoted = ViaBuffer([&](char* buf, int32_t cb,
                                 int32_t* pcch) { return parser->Quote(nullptr, 0, text.c_str(), buf, cb, pcch); },
                             &r.quoteHr);
        r.unquoted = ViaBuffer(
            [&](char* buf, int32_t cb, int32_t* pcch) { return parser->Unquote(";", 1, text.c_str(), buf, cb, pcch); },
            &r.unquoteHr);
    }
    return r;
}

const char* const kShortTexts[] = {
    "",
    "John Smith <jsmith@host>, bob@host",
    "\"Smith, John\" <js@host>, bob@host",
    "js@host (John (Sales) Smith)",
    "SMTP:jsmith@host, X400:c=US;a=ADMD;p=Org;s=Smith;",
    "EX:/o=Org/ou=Site/cn=Recipients/cn=js, NET/PO/JSMITH, #jsmith at hq",
    "CN=John Smith/OU=Sales/O=Acme@AcmeDomain, John Smith <john.po.domain> extra",
    "a@b; c@d, John <js@host> junk, Fax: 555",
    "undisclosed-recipients:;, (unclosed",
    "first.last@host, a b@host, <a b@host>, Team: u@host, v w@host,;",
    "\"Last, First\" <addr>, (a(b)c)d,e, \"a\\\"b\"",
};

// The long texts are one recipient repeated: their results follow from the
// single recipient's, computed once.
const char kPiece[] = "Jane Doe <jane@corp>";
const size_t kMaxPieces = 12000;
// With tracing on every property read issues trace lines, each of which
// reads the log settings again: long lists would take seconds apiece.
const size_t kMaxPiecesTracing = 200;

struct LongReference {
    Recipient recip;
    std::string piece[3];  // the piece formatted in styles 1 to 3
};

std::string Repeat(const std::string& piece, const char* sep, size_t n)
{
    std::string s;
    s.reserve((piece.size() + 2) * n);
    for (size_t i = 0; i < n; ++i) {
        if (i) s += sep;
        s += piece;
    }
    return s;
}

// What every thread found that differs from the single-threaded results.
struct Mismatches {
    std::atomic<int> count{0};
    std::mutex lock;
    std::string first;

    void Add(const std::string& what)
    {
        if (count.fetch_add(1) == 0) {
            std::lock_guard<std::mutex> guard(lock);
            first = what;
        }
    }
};

// Each thread parses with a parser of its own, or all with one: a parser
// keeps its scanner for its next parse, and the threads hand it on.
void RunThreads(bool bTrace, bool bSharedParser = false, bool bSwitchFastParse = false)
{
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    std::vector<Results> reference;
    for (const char* text : kShortTexts) reference.push_back(Compute(parser, text, true));
    const Results one = Compute(parser, kPiece, false);
    parser->Release();
    ASSERT_EQ(one.recips.size(), 1u);
    LongReference longRef{one.recips[0], {one.formatted[0], one.formatted[1], one.formatted[2]}};

    // Switched on with no other thread running, and only now, so the
    // threads below make the logging state's first use together.
    if (bTrace) g_bTraceEnabled = 1;

    const size_t maxPieces = bTrace ? kMaxPiecesTracing : kMaxPieces;
    Mismatches mismatches;
    std::atomic<size_t> nextLong{0};
    std::atomic<long> operations{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds());
    IRecipParser* shared = nullptr;
    if (bSharedParser) {
        ASSERT_EQ(CreateIRecipParser(&shared), S_OK);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            IRecipParser* own = shared;
            if (!own && (CreateIRecipParser(&own) != S_OK || !own)) {
                mismatches.Add("no parser");
                return;
            }
            for (size_t j = 0; std::chrono::steady_clock::now() < deadline; ++j) {
                if (j % 4 == 3) {
                    // Ever longer, over all threads together.
                    const size_t k = nextLong.fetch_add(1);
                    const size_t n = std::min(maxPieces, 20 + 40 * k);
                    const Results got = Compute(own, Repeat(kPiece, ", ", n), false);
                    bool ok = got.parseHr == S_OK && got.recips.size() == n;
                    for (size_t i = 0; ok && i < n; ++i) ok = got.recips[i] == longRef.recip;
                    ok = ok && got.formatted[0] == Repeat(longRef.piece[0], "\n", n) &&
                         got.formatted[1] == Repeat(longRef.piece[1], ", ", n) &&
                         got.formatted[2] == Repeat(longRef.piece[2], ", ", n);
                    if (!ok) mismatches.Add("thread " + std::to_string(t) + ": " + std::to_string(n) + " pieces");
                } else {
                    const size_t i = (j * 7 + static_cast<size_t>(t)) % reference.size();
                    if (!(Compute(own, kShortTexts[i], true) == reference[i]))
                        mismatches.Add("thread " + std::to_string(t) + ": \"" + kShortTexts[i] + "\"");
                }
                operations.fetch_add(1, std::memory_order_relaxed);
            }
            if (own != shared) own->Release();
        });
    }
    std::atomic<bool> bParsing{true};
    std::thread switcher;
    if (bSwitchFastParse) {
        switcher = std::thread([&] {
            for (bool bOn = false; bParsing.load(); bOn = !bOn) {
                SetFastParseEnabled(bOn);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            SetFastParseEnabled(true);
        });
    }
    for (std::thread& th : threads) th.join();
    bParsing = false;
    if (switcher.joinable()) switcher.join();
    if (shared) shared->Release();
    g_bTraceEnabled = 0;

    EXPECT_EQ(mismatches.count.load(), 0) << "first: " << mismatches.first;
    EXPECT_GE(operations.load(), kThreads);
    std::printf("%s: %ld texts on %d threads, longest %zu recipients\n", bTrace ? "trace on" : "trace off",
                operations.load(), kThreads, std::min(maxPieces, 20 + 40 * nextLong.load()));
}

// Threads that only read share one list and one recipient: random GetAt
// (each copy checked against what a single thread read at that index),
// GetCount, and now and then Format of the whole list, all at once. Reads
// must change nothing that another reader sees.
TEST(Threads, ReadersShareOneListAndOneRecipient)
{
    const int kReaders = 8;
    const int32_t kRecipients = 1000;
    const int kReadsPerThread = 20000;
    std::string text;
    for (int32_t i = 0; i < kRecipients; ++i) {
        if (i) text += ", ";
        text += "Name" + std::to_string(i) + " <user" + std::to_string(i) + "@host>";
    }
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    IRecipList* list = nullptr;
    ASSERT_EQ(parser->Parse(text.c_str(), &list), S_OK);
    ASSERT_NE(list, nullptr);
    const std::vector<Recipient> want = ReadList(list);
    ASSERT_EQ(want.size(), static_cast<size_t>(kRecipients));
    std::string formatted[3];
    for (int32_t style = 1; style <= 3; ++style) {
        HRESULT hr = E_FAIL;
        formatted[style - 1] = ViaBuffer(
            [&](char* buf, int32_t cb, int32_t* pcch) { return parser->Format(list, style, 0, buf, cb, pcch); }, &hr);
        ASSERT_EQ(hr, S_OK);
    }
    IRecip* shared = nullptr;
    ASSERT_EQ(list->GetAt(kRecipients / 2, &shared), S_OK);
    ASSERT_NE(shared, nullptr);

    Mismatches mismatches;
    std::vector<std::thread> threads;
    for (int t = 0; t < kReaders; ++t) {
        threads.emplace_back([&, t] {
            Random random(2166136261u ^ static_cast<uint32_t>(t));
            for (int j = 0; j < kReadsPerThread && mismatches.count.load() == 0; ++j) {
                const int32_t i = static_cast<int32_t>(random.Below(static_cast<size_t>(kRecipients)));
                IRecip* recip = nullptr;
                if (list->GetAt(i, &recip) != S_OK || !recip) {
                    mismatches.Add("GetAt " + std::to_string(i) + " failed");
                    continue;
                }
                if (!(ReadRecipient(recip) == want[static_cast<size_t>(i)]))
                    mismatches.Add("thread " + std::to_string(t) + ": GetAt " + std::to_string(i));
                recip->Release();
                int32_t count = 0;
                if (list->GetCount(&count) != S_OK || count != kRecipients) mismatches.Add("GetCount");
                if (!(ReadRecipient(shared) == want[kRecipients / 2])) mismatches.Add("shared recipient");
                if (j % 1000 == 0) {
                    const int32_t style = 1 + (j / 1000 + t) % 3;
                    HRESULT hr = E_FAIL;
                    const std::string got =
                        ViaBuffer([&](char* buf, int32_t cb,
                                      int32_t* pcch) { return parser->Format(list, style, 0, buf, cb, pcch); },
                                  &hr);
                    if (hr != S_OK || got != formatted[style - 1])
                        mismatches.Add("Format style " + std::to_string(style));
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();
    shared->Release();
    list->Release();
    parser->Release();
    EXPECT_EQ(mismatches.count.load(), 0) << "first: " << mismatches.first;
}

// All threads quote through one parser: short lines, lines on which the
// scanner works out its marks, and one longer than a kept scanner buffer,
// each with separators of its own, so the parser's kept scanner passes
// from thread to thread between texts of every kind. Every result must be
// the one a single thread got.
TEST(Threads, QuoteThroughOneParser)
{
    const char* const semicolons[] = {";", ",", nullptr};
    const char* const doubled[] = {";;", nullptr};
    const char* const none[] = {nullptr};
    struct Line {
        const char* const* separators;
        std::string text;
        std::string want;
    };
    std::vector<Line> lines;
    const char* const* const arrays[] = {nullptr, semicolons, doubled, none};
    for (size_t i = 0; i < std::size(kShortTexts); ++i) lines.push_back({arrays[i % 4], kShortTexts[i], ""});
    lines.push_back({semicolons, "(open comment; <open", ""});
    lines.push_back({nullptr, "SMTP:" + Repeat("a b@c", " ", 600), ""});
    lines.push_back({doubled, Repeat("ab.c|d=", "", 500), ""});
    lines.push_back({semicolons, Repeat("Ann Lee <a b@host>; (x) c.d@host", ", ", 300), ""});
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    auto quote = [&](const Line& line, HRESULT* phr) {
        return ViaBuffer(
            [&](char* buf, int32_t cb, int32_t* pcch) {
                return parser->Quote(line.separators, 0, line.text.c_str(), buf, cb, pcch);
            },
            phr);
    };
    for (Line& line : lines) {
        HRESULT hr = E_FAIL;
        line.want = quote(line, &hr);
        ASSERT_EQ(hr, line.text.empty() ? E_FAIL : S_OK) << line.text;
    }
    ASSERT_GT(lines.back().text.size(), 8192u);

    Mismatches mismatches;
    std::atomic<long> quotes{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (size_t j = 0; std::chrono::steady_clock::now() < deadline; ++j) {
                const Line& line = lines[(j * 5 + static_cast<size_t>(t)) % lines.size()];
                HRESULT hr = E_FAIL;
                if (quote(line, &hr) != line.want || hr != (line.text.empty() ? E_FAIL : S_OK))
                    mismatches.Add("thread " + std::to_string(t) + ": \"" + line.text.substr(0, 40) + "\"");
                quotes.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    parser->Release();
    EXPECT_EQ(mismatches.count.load(), 0) << "first: " << mismatches.first;
    EXPECT_GE(quotes.load(), kThreads);
}

// The option file the first trace creates beside the executable; removed so
// that every run starts from a fresh logging state.
void RemoveOptionFile()
{
    char sz[4096] = {};
    if (!plat::ExecutablePath(sz, sizeof sz)) return;
    std::string path(sz);
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return;
    path = path.substr(0, slash + 1) + "zroptcfg.cfg";
    std::remove(path.c_str());
}

TEST(Threads, ResultsEqualTheSingleThreadedOnes)
{
    RunThreads(false);
}

TEST(Threads, OneParserForAllThreads)
{
    RunThreads(false, true);
}

TEST(Threads, FastPathSwitchedWhileParsing)
{
    RunThreads(false, true, true);
}

TEST(Threads, WithTracingOn)
{
    RemoveOptionFile();
    RunThreads(true);
    RemoveOptionFile();
}

}  // namespace
