// flex_floor_bench.cpp: the floor of a flex design. Every line gets a fresh
// string stream and a fresh scanner, as a parser that serves one text per
// call must; the tokens are only counted. A line's recipients are counted
// as its commas plus one.
//
//   flex_floor_bench CORPUS
#include <sstream>
#include <string>

#undef yyFlexLexer
#define yyFlexLexer FloorFlexLexer
#include <FlexLexer.h>

#include "corpus.h"

enum { T_END = 0, T_COMMA = 6 };

static unsigned long long g_tokens;

extern "C" __attribute__((noinline)) unsigned long long timed_region(const Corpus* c)
{
    unsigned long long n = 0;
    for (size_t i = 0; i < c->count; ++i) {
        std::istringstream in(std::string(c->lines[i], c->lengths[i]));
        FloorFlexLexer lexer(&in);
        if (c->lengths[i]) ++n;
        for (int t; (t = lexer.yylex()) != T_END;) {
            ++g_tokens;
            n += t == T_COMMA;
        }
    }
    return n;
}

int main(int argc, char** argv)
{
    Corpus c;
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS\n", argv[0]);
        return 2;
    }
    if (corpus_load(argv[1], &c)) return 1;
    double t0 = bench_now();
    unsigned long long n = timed_region(&c);
    double t1 = bench_now();
    char extra[64];
    snprintf(extra, sizeof extra, "tokens=%llu", g_tokens);
    bench_report(stdout, "flex-floor", &c, n, t1 - t0, extra);
    return 0;
}
