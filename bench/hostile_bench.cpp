// hostile_bench: how Parse, Quote and Unquote grow with the hostile shapes
// of tests/hostile/ (deep nesting, long runs of one special byte, commas,
// one long word, many ordinary recipients). Each benchmark reports its
// complexity fit over n, the length of the text in bytes: a linear
// operation shows O(N), a quadratic one O(N^2). The Parse/long_ rows parse
// runs of empty places of 10 M and 100 M bytes once each.
//
//   build/<dir>/bench/hostile_bench --benchmark_filter=Parse/quotes
//
// The report goes to standard error.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "recipline.h"

namespace {

struct Shape {
    const char* name;
    std::string (*make)(size_t n);
};

std::string Repeat(const std::string& unit, size_t n)
{
    std::string s;
    s.reserve(n + unit.size());
    while (s.size() < n) s += unit;
    s.resize(n);
    return s;
}

const Shape kShapes[] = {
    {"nested", [](size_t n) { return std::string(n / 2, '(') + std::string(n / 2, ')'); }},
    {"unclosed", [](size_t n) { return std::string(n, '('); }},
    {"colons", [](size_t n) { return std::string(n, ':'); }},
    {"angles", [](size_t n) { return std::string(n, '<'); }},
    {"quotes", [](size_t n) { return std::string(n, '"'); }},
    {"backslashes", [](size_t n) { return std::string(n, '\\'); }},
    {"commas", [](size_t n) { return std::string(n, ','); }},
    {"word", [](size_t n) { return std::string(n, 'x'); }},
    {"recipients", [](size_t n) { return Repeat("Jane Doe <jane.doe@mail.example.org>, ", n); }},
};

// Empty places between separators, and empty recipients: nothing but
// separators and the tokens of one recipient at a time need be kept.
const Shape kLongRuns[] = {
    {"long_commas", [](size_t n) { return std::string(n, ','); }},
    {"long_comma_blanks", [](size_t n) { return Repeat(", ", n); }},
    {"long_empty_angles", [](size_t n) { return Repeat("<>,", n); }},
};

IRecipParser* Parser()
{
    static IRecipParser* parser = [] {
        IRecipParser* p = nullptr;
        CreateIRecipParser(&p);
        return p;
    }();
    return parser;
}

// The parser prints syntax errors on standard output; the benchmark's own
// report goes there too, so the library's lines are sent elsewhere.
void Quiet()
{
    static const bool done = [] { return std::freopen("/dev/null", "w", stdout) != nullptr; }();
    (void)done;
}

void Count(benchmark::State& state)
{
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Parse(benchmark::State& state, const Shape& shape)
{
    const std::string text = shape.make(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        IRecipList* list = nullptr;
        Parser()->Parse(text.c_str(), &list);
        if (list) list->Release();
    }
    Count(state);
}

void BM_Quote(benchmark::State& state, const Shape& shape)
{
    const std::string text = shape.make(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        int32_t cch = 0;
        benchmark::DoNotOptimize(Parser()->Quote(nullptr, 0, text.c_str(), nullptr, 0, &cch));
    }
    Count(state);
}

void BM_Unquote(benchmark::State& state, const Shape& shape)
{
    const std::string text = shape.make(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        int32_t cch = 0;
        benchmark::DoNotOptimize(Parser()->Unquote(";", 1, text.c_str(), nullptr, 0, &cch));
    }
    Count(state);
}

}  // namespace

int main(int argc, char** argv)
{
    Quiet();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // One family per operation and shape, so each gets its own fit.
    for (const Shape& shape : kShapes) {
        for (auto [op, fn] : {std::pair{"Parse", BM_Parse}, {"Quote", BM_Quote}, {"Unquote", BM_Unquote}}) {
            benchmark::RegisterBenchmark((std::string(op) + "/" + shape.name).c_str(), fn, shape)
                ->RangeMultiplier(2)
                ->Range(1 << 11, 1 << 15)
                ->Complexity()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Runs of empty places long enough for a cost per chunk of token texts
    // to show: each row is one Parse of 10 M and of 100 M bytes.
    for (const Shape& shape : kLongRuns) {
        benchmark::RegisterBenchmark((std::string("Parse/") + shape.name).c_str(), BM_Parse, shape)
            ->Arg(10000000)
            ->Arg(100000000)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    // The report goes to standard error, which the library leaves alone.
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
