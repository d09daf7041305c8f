// quote_growth_bench: QuoteString (the quote scanner with its look ahead)
// over the shapes that once cost it time quadratic in their length: long
// runs with no separator that every address rule reads to their end. At
// 10 KB, 100 KB and 1 MB the time per byte (bytes_per_second) should stay
// flat; the complexity fit over n, the length in bytes, should read O(N).
// The mixed shapes, where one far-reaching rule can match at every byte,
// are still quadratic and run at 10 KB and 20 KB only.
//
//   build/<dir>/bench/quote_growth_bench --benchmark_filter=word
#include <benchmark/benchmark.h>

#include <string>

#include "QuoteString.h"

namespace {

struct Shape {
    const char* name;
    const char* unit;
    bool bLinear;
};

const Shape kShapes[] = {
    {"word", "a", true},
    {"spaced_words", "a ", true},
    {"dotted", "a.", true},
    {"pairs", "ab", true},
    {"bars", "a|", true},
    {"common_names", "CN=a/", true},
    {"keys", "c=a", true},
    {"quotes", "\"a", true},
    {"colons", "a:", true},
    {"slashes", "a/", true},
    {"ats", "a@", true},
    {"mailboxes", "a@b ", true},
    {"mixed", "ab.c|d=", false},
};

void BM_Quote(benchmark::State& state, const Shape& shape)
{
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0))) text += shape.unit;
    text.resize(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::string s = text;
        QuoteString(s, nullptr, false);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const Shape& shape : kShapes) {
        auto* b = benchmark::RegisterBenchmark((std::string("Quote/") + shape.name).c_str(), BM_Quote, shape);
        if (shape.bLinear) {
            b->Arg(10000)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oN);
        } else {
            b->Arg(10000)->Arg(20000)->Complexity(benchmark::oNSquared);
        }
        b->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
