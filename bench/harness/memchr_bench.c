/* memchr_bench.c: the ceiling of any parser: memchr finds the commas of every
 * line, and a line's recipients are counted as its commas plus one.
 *
 *   memchr_bench CORPUS */
#include "corpus.h"

__attribute__((noinline)) static unsigned long long timed_region(const Corpus* c)
{
    unsigned long long n = 0;
    size_t i;
    for (i = 0; i < c->count; ++i) {
        const char* p = c->lines[i];
        const char* end = p + c->lengths[i];
        if (p == end) continue;
        ++n;
        while ((p = (const char*)memchr(p, ',', (size_t)(end - p))) != NULL) {
            ++n;
            ++p;
        }
    }
    return n;
}

int main(int argc, char** argv)
{
    Corpus c;
    double t0, t1;
    unsigned long long n;
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS\n", argv[0]);
        return 2;
    }
    if (corpus_load(argv[1], &c)) return 1;
    t0 = bench_now();
    n = timed_region(&c);
    t1 = bench_now();
    bench_report(stdout, "memchr", &c, n, t1 - t0, NULL);
    return 0;
}
