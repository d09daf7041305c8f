// format_bench.cpp: Format of lists in each style (lists built from the
// model and lists parsed from a line), Quote of user-typed lines, and the
// quoting rules on texts full of quotes. Each case runs over growing sizes
// and reports its complexity, which must come out linear.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ListFormat.h"
#include "ParseDriver.h"
#include "QuoteRules.h"
#include "QuoteString.h"
#include "RecipList.h"

namespace {

// Builds one recipient from up to three string properties and appends it to the list. A null
// argument leaves its property out altogether instead of storing an empty one.
void AddRecip(CRecipList& list, const char* name, const char* type, const char* address)
{
    CRecip recip;
    SPropValue values[3] = {};
    uint32_t n = 0;
    // The index moves on only after a non-null string, so the filled entries stay contiguous from
    // 0 and n is their exact count. With a null name, the type lands in values[0], the address in
    // values[1], and SetProps gets 2.
    auto set = [&](uint32_t tag, const char* s) {
        if (!s) return;
        values[n].ulPropTag = tag;
        // The property value holds a non-const pointer, hence the cast. The callers here pass
        // string literals, which outlive the list but must not be written through.
        values[n].Value.lpszA = const_cast<char*>(s);
        ++n;
    };
    set(PR_DISPLAY_NAME, name);
    set(PR_ADDRTYPE, type);
    set(PR_EMAIL_ADDRESS, address);
    recip.SetProps(n, values);
    list.Add(recip);
}

// A mix of what hosts store: plain and quoted names, Internet, Exchange and
// X.400 addresses, a recipient without a name.
void BuildList(CRecipList& list, int64_t count)
{
    // The kinds rotate by index, so a count of 10 gives two of each and the mix stays the same at
    // larger sizes.
    for (int64_t i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0: AddRecip(list, "Jane Doe", "SMTP", "jane.doe@example.com"); break;
        case 1: AddRecip(list, "Doe, John Q.", "SMTP", "jdoe@example.com"); break;
        case 2: AddRecip(list, "Ann Lee", "EX", "/o=Org Inc/ou=Site/cn=Recipients/cn=alee"); break;
        case 3: AddRecip(list, nullptr, "SMTP", "bob@example.com"); break;
        default: AddRecip(list, "Lee", "X400", "c=US;a= ;p=Org Inc;s=Lee;"); break;
        }
    }
}

// Joins with commas because the X.400 piece has semicolons inside its address. A count of 0 gives
// an empty line.
std::string RecipientLine(int64_t count)
{
    static const char* const kPieces[] = {"Jane Doe <jane.doe@example.com>", "\"Doe, John Q.\" <jdoe@example.com>",
                                          "Ann Lee <EX:/o=Org/ou=Site/cn=Recipients/cn=alee>", "bob@example.com",
                                          "X400:c=US;a=ADMD;p=Org;s=Lee;"};
    std::string line;
    for (int64_t i = 0; i < count; ++i) {
        if (i) line += ", ";
        line += kPieces[i % 5];
    }
    return line;
}

void FormatLoop(benchmark::State& state, const CRecipList& list, int32_t nStyle)
{
    int64_t bytes = 0;
    for (auto _ : state) {
        // Both outputs are reset on each pass, so a call that sets neither adds no bytes and the
        // delete[] acts on null.
        char* psz = nullptr;
        uint32_t cb = 0;
        FormatRecipientList(list, nStyle, &psz, &cb, 0);
        benchmark::DoNotOptimize(psz);
        bytes += cb;
        // The caller owns the returned buffer. Freeing it inside the loop counts towards the
        // measured time, but keeps memory from growing with the iterations.
        delete[] psz;
    }
    state.SetBytesProcessed(bytes);
    state.SetComplexityN(state.range(1));
}

void BM_FormatBuilt(benchmark::State& state)
{
    CRecipList list;
    BuildList(list, state.range(1));
    FormatLoop(state, list, static_cast<int32_t>(state.range(0)));
}

void BM_FormatParsed(benchmark::State& state)
{
    CRecipList list;
    // Only a negative result counts as failure. The list is filled before the timed loop, so
    // parsing is not measured.
    if (ParseRecipientList(list, RecipientLine(state.range(1)).c_str()) < 0) {
        state.SkipWithError("parse failed");
        return;
    }
    FormatLoop(state, list, static_cast<int32_t>(state.range(0)));
}

// A line as a user types it: names without quotes, dotted local parts,
// semicolons as separators.
void BM_Quote(benchmark::State& state)
{
    static const char* const kPieces[] = {"Lee, Ann <ann.lee@example.com>", "first.last@example.com",
                                          "CN=Ann Lee/OU=Sales/O=Org@Domain", "(c) user@host",
                                          "/o=Org Inc/ou=Site/cn=Recipients/cn=alee"};
    std::string line;
    for (int64_t i = 0; i < state.range(0); ++i) {
        if (i) line += "; ";
        line += kPieces[i % 5];
    }
    // No count goes along with the array, so the null entry marks its end.
    const char* const separators[] = {";", nullptr};
    for (auto _ : state) {
        // Each pass starts from a fresh copy, so no pass sees text altered by an earlier one. The
        // copy is timed too, and is itself linear in the length.
        std::string text = line;
        benchmark::DoNotOptimize(QuoteString(text, separators, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
    state.SetComplexityN(state.range(0));
}

// The rules on their worst texts: quotes everywhere, many path parts.
void BM_QuoteAddressQuotes(benchmark::State& state)
{
    std::string text;
    // Each round adds 6 bytes with two quotes, so an argument of 10 gives 60 bytes plus the final
    // "@h", 62 in all.
    for (int64_t i = 0; i < state.range(0); ++i) text += "a \"b\" ";
    text += "@h";
    for (auto _ : state) {
        std::string s = text;
        QuoteAddress(1, s);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

void BM_QuoteAddressNotes(benchmark::State& state)
{
    std::string text = "CN=Ann Lee";
    for (int64_t i = 0; i < state.range(0); ++i) text += "/OU=Sales Dept";
    // The tail puts a blank and a second @ after the first domain, behind all the repeated path
    // parts.
    text += "/O=Org@Dom x@Dom2";
    for (auto _ : state) {
        std::string s = text;
        QuoteAddress(6, s);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

void StylesAndCounts(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"style", "recips"});
    for (int64_t style : {1, 2, 3}) {
        // The order matters: the benchmarks read the style from range(0) and the recipient count
        // from range(1). Three styles by three counts make nine runs.
        for (int64_t count : {10, 1000, 100000}) b->Args({style, count});
    }
}

}  // namespace

BENCHMARK(BM_FormatBuilt)->Apply(StylesAndCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatParsed)->Apply(StylesAndCounts)->Unit(benchmark::kMicrosecond);
// Runs 10, 100, 1000, 10000 and 100000 pieces. The fit is fixed to linear, so growth of another
// order shows as a large RMS, not as a different class.
BENCHMARK(BM_Quote)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuoteAddressQuotes)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);
BENCHMARK(BM_QuoteAddressNotes)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
