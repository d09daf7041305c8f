/* corpus.h: what every C and C++ harness shares. The corpus file is read
 * whole into memory before any timing starts and cut into zero-terminated
 * lines in place; the clock reads monotonic seconds; each harness ends by
 * printing one result line that compare.sh collects:
 *
 *   BENCH <name> <bytes> <lines> <recipients> <seconds> [key=value ...]
 *
 * bytes counts the line texts without their line ends. */
#ifndef BENCH_CORPUS_H
#define BENCH_CORPUS_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

typedef struct {
    char* data;      /* the whole file, line ends replaced by zeros */
    char** lines;    /* start of each line */
    size_t* lengths; /* length of each line */
    size_t count;    /* number of lines */
    size_t bytes;    /* sum of lengths */
} Corpus;

static int corpus_load(const char* path, Corpus* c)
{
    FILE* f = fopen(path, "rb");
    long size;
    size_t i, n = 0, start = 0;
    memset(c, 0, sizeof *c);
    if (!f) {
        perror(path);
        return -1;
    }
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fseek(f, 0, SEEK_SET);
    c->data = (char*)malloc((size_t)size + 1);
    if (!c->data || fread(c->data, 1, (size_t)size, f) != (size_t)size) {
        fprintf(stderr, "%s: cannot read\n", path);
        fclose(f);
        return -1;
    }
    fclose(f);
    c->data[size] = '\n';
    for (i = 0; i < (size_t)size; ++i) n += c->data[i] == '\n';
    if (size > 0 && c->data[size - 1] != '\n') ++n;
    c->lines = (char**)malloc((n + 1) * sizeof(char*));
    c->lengths = (size_t*)malloc((n + 1) * sizeof(size_t));
    if (!c->lines || !c->lengths) return -1;
    for (i = 0; i <= (size_t)size; ++i) {
        if (c->data[i] != '\n') continue;
        if (i == (size_t)size && start == i) break;
        c->data[i] = 0;
        c->lines[c->count] = c->data + start;
        c->lengths[c->count] = i - start;
        c->bytes += i - start;
        ++c->count;
        start = i + 1;
    }
    return 0;
}

static double bench_now(void)
{
#ifdef _WIN32
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
#else
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
#endif
}

static void bench_report(FILE* out, const char* name, const Corpus* c, unsigned long long recipients, double seconds,
                         const char* extra)
{
    fprintf(out, "BENCH %s %llu %llu %llu %.6f%s%s\n", name, (unsigned long long)c->bytes, (unsigned long long)c->count,
            recipients, seconds, extra && *extra ? " " : "", extra ? extra : "");
    fflush(out);
}

#endif
