// scanner_growth_bench: the recipient scanner alone (with its look ahead,
// as the parse driver runs it) over the shapes that once cost it time
// quadratic in their length: long runs of short tokens inside one dotted
// word, one name with blanks, one angle address. At 10 KB, 100 KB and 1 MB
// the time per byte (bytes_per_second) should stay flat; the complexity
// fit over n, the length in bytes, should read O(N).
//
//   build/<dir>/bench/scanner_growth_bench --benchmark_filter=dots
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "RecipientLexer.h"
#include "RecipientLookahead.h"
#include "ScannerCommon.h"
#include "grammar.hpp"

namespace {

struct Shape {
    const char* name;
    const char* prefix;
    const char* unit;
};

const Shape kShapes[] = {
    {"spaced_words", "", "a "},  // rules 15, 16, 18 look for "." or " <"
    {"dotted_atoms", "", "a."},  // rules 6, 7, 10, 12, 14 look for "@" ":" "/" "|"
    {"dots", "", "."},
    {"dotted_pairs", "", "ab.c."},  // rule 18 matches, the dotted-word rules read on
    {"angle_blanks", "<a", " "},    // rule 2 looks for ">"
    {"angle_folds", "<a", "\r\n "},
    {"key_then_words", "c=", "c "},
    {"common_name_dots", "CN=", "x."},
    {"recipients", "", "Jane Doe <jane.doe@mail.example.org>, "},
};

std::string Make(const Shape& shape, size_t cch)
{
    std::string text = shape.prefix;
    while (text.size() < cch) text += shape.unit;
    text.resize(cch);
    return text;
}

void BM_Scan(benchmark::State& state, const Shape& shape)
{
    const std::string text = Make(shape, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::istringstream input(text);
        std::ostringstream echoed;
        ScannerMemoryScope scannerRun(text.size());
        RecipientFlexLexer lexer(&input, &echoed);
        const RecipientLookahead lookahead(text, &lexer);
        int tokens = 0;
        while (lexer.yylex() != END) ++tokens;
        benchmark::DoNotOptimize(tokens);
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
        benchmark::RegisterBenchmark((std::string("Scan/") + shape.name).c_str(), BM_Scan, shape)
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
