// quote_growth_bench: QuoteString (the quote scanner with its look ahead)
// over the shapes that once cost it time quadratic in their length: long
// runs with no separator that every address rule reads to their end, and
// the mixed shapes, where one group of address rules matches at every unit
// while a rule of another group reads to the end of the text. At 10 KB,
// 100 KB and 1 MB the time per byte (bytes_per_second) should stay flat;
// the complexity fit over n, the length in bytes, should read O(N).
//
//   build/<dir>/bench/quote_growth_bench --benchmark_filter=word
#include <benchmark/benchmark.h>

#include <string>

#include "QuoteString.h"

namespace {

struct Shape {
    const char* name;
    const char* start;  // before the repeated unit: inside brackets, after a type word
    const char* unit;
};

const Shape kShapes[] = {
    {"word", "", "a"},
    {"spaced_words", "", "a "},
    {"dotted", "", "a."},
    {"pairs", "", "ab"},
    {"bars", "", "a|"},
    {"common_names", "", "CN=a/"},
    {"keys", "", "c=a"},
    {"quotes", "", "\"a"},
    {"colons", "", "a:"},
    {"slashes", "", "a/"},
    {"ats", "", "a@"},
    {"mailboxes", "", "a@b "},
    // Mixed: the bar rule matches, the Internet rules read on for an @.
    {"mixed", "", "ab.c|d="},
    // The group rule reads the whole text once, and flex moves what is
    // left of it to the start of its buffer; the marks must still hold.
    {"mixed_after_group", "<g:", "ab.c|d="},
    // The Internet rules match, the bar rule reads on for a |.
    {"spaced_mailboxes", "", "a b@c "},
    // A GroupWise name matches, the bar and MS Mail rules read on.
    {"groupwise_equals", "", "ab.c="},
    {"groupwise_quotes", "", "ab.c\""},
    // Inside brackets, a blank starts a mailbox that reads on for an @.
    {"angle_groupwise", "<", "ab.cd "},
    // After a type word, a group's colon; the bar rule reads on.
    {"typed_groups", "", "x:a "},
    {"angle_type_words", "<", ":a"},
    // An X.400 list matches, a canonical Notes name reads on for a /.
    {"x400_common_names", "", "cn=a; "},
    // A bar name matches, the MS Mail and type-word rules read on.
    {"double_bars", "", "ab|c||"},
    // A mailbox matches, a canonical Notes name reads on.
    {"common_name_mailboxes", "", "CN=a@b "},
    // A quoted GroupWise user whose quotes are all escaped never closes.
    {"escaped_quotes", "", "\".\\"},
};

void BM_Quote(benchmark::State& state, const Shape& shape)
{
    std::string text = shape.start;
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
        benchmark::RegisterBenchmark((std::string("Quote/") + shape.name).c_str(), BM_Quote, shape)
            ->Arg(10000)
            ->Arg(100000)
            ->Arg(1000000)
            ->Complexity(benchmark::oN)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
