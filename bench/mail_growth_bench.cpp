// mail_growth_bench: the command's mail layer over one line at 10 KB,
// 100 KB and 1 MB, beside the library's own growth rows: standing the
// encoded words in (ProtectEncodedWords), restoring them in the protected
// text as one field (RestoreEncodedWords) and decoding it
// (EncodedWordDecoder). Choosing the stand-in once searched the whole line
// again for each letter its marker grew by, quadratic in a line holding a
// long run of the marker's letters; the time per byte (bytes_per_second)
// should stay flat and the complexity fit over n, the length in bytes,
// read O(N).
//
//   build/<dir>/bench/mail_growth_bench --benchmark_filter=marker_run
#include <benchmark/benchmark.h>

#include <string>

#include "EncodedWords.h"

namespace {

struct Shape {
    const char* name;
    const char* prefix;
    const char* unit;
    const char* suffix;  // after the units, the line's length kept
};

const Shape kShapes[] = {
    // "ewQ" and a long run of "q", one word at the end: a marker grown a letter
    // at a time until it is absent would search the line once per letter.
    {"marker_run", "ewQ", "q", " =?utf-8?Q?a?= <a@b>"},
    // Stand-ins of every length already in the line.
    {"stand_ins", "", "ewQ0x eQwQ0x ewQq1x eqwq2x ", " =?utf-8?Q?a?= <a@b>"},
    // Runs of Q and q of every shape: the longest key.
    {"q_runs", "", "QqQQqqQqqqQQQq ", " =?utf-8?Q?a?= <a@b>"},
    // Words with names between them, as mail has them.
    {"recipients", "", "=?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <jm@example.com>, ", ""},
    // Words one after another, each a stand-in.
    {"adjacent_words", "", "=?utf-8?B?5pel?= ", ""},
    // "=?" without a word, over and over.
    {"open_words", "", "=?utf-8?Q?", "?="},
};

std::string Make(const Shape& shape, size_t cch)
{
    std::string text = shape.prefix;
    const std::string suffix = shape.suffix;
    while (text.size() + suffix.size() < cch) text += shape.unit;
    text.resize(cch > suffix.size() ? cch - suffix.size() : 0);
    return text + suffix;
}

void BM_Protect(benchmark::State& state, const Shape& shape)
{
    const std::string text = Make(shape, static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        ProtectedLine protectedLine = ProtectEncodedWords(text);
        benchmark::DoNotOptimize(protectedLine.text.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Restore(benchmark::State& state, const Shape& shape)
{
    const std::string text = Make(shape, static_cast<size_t>(state.range(0)));
    const ProtectedLine protectedLine = ProtectEncodedWords(text);
    for (auto _ : state) {
        std::string restored = RestoreEncodedWords(protectedLine.text, protectedLine);
        benchmark::DoNotOptimize(restored.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Decode(benchmark::State& state, const Shape& shape)
{
    const std::string text = Make(shape, static_cast<size_t>(state.range(0)));
    CharsetConverter converter;
    EncodedWordDecoder decoder(&converter);
    for (auto _ : state) {
        std::vector<EncodedWordFailure> failures;
        std::string decoded = decoder.Decode(text, &failures);
        benchmark::DoNotOptimize(decoded.data());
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
        for (auto [step, fn] :
             {std::pair{"Protect/", BM_Protect}, std::pair{"Restore/", BM_Restore}, std::pair{"Decode/", BM_Decode}}) {
            benchmark::RegisterBenchmark((std::string(step) + shape.name).c_str(), fn, shape)
                ->Arg(10000)
                ->Arg(100000)
                ->Arg(1000000)
                ->Complexity(benchmark::oN)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
