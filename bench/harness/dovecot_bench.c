/* dovecot_bench.c: Dovecot lib-mail's address-list parser over every line of
 * a corpus, used as its own programs use it: one memory pool kept for the
 * run, each line parsed into it with message_address_parse and the pool
 * cleared when the line's addresses are counted. Recipients are counted as
 * GMime's harness counts them: members of a group one by one (the group's
 * start and end markers carry no domain and are not counted).
 *
 *   dovecot_bench CORPUS */
#include <lib.h>
#include <message-address.h>

#include "corpus.h"

/* The only code callgrind counts (--toggle-collect=timed_region). */
__attribute__((noinline)) static unsigned long long timed_region(const Corpus* c, pool_t pool)
{
    unsigned long long n = 0;
    size_t i;
    for (i = 0; i < c->count; ++i) {
        const struct message_address* a =
            message_address_parse(pool, (const unsigned char*)c->lines[i], c->lengths[i], UINT_MAX, 0);
        for (; a; a = a->next) n += a->domain != NULL;
        p_clear(pool);
    }
    return n;
}

int main(int argc, char** argv)
{
    Corpus c;
    double t0, t1;
    unsigned long long n;
    pool_t pool;
    if (argc != 2) {
        fprintf(stderr, "usage: %s CORPUS\n", argv[0]);
        return 2;
    }
    if (corpus_load(argv[1], &c)) return 1;
    lib_init();
    pool = pool_alloconly_create("bench", 16384);
    t0 = bench_now();
    n = timed_region(&c, pool);
    t1 = bench_now();
    bench_report(stdout, "dovecot", &c, n, t1 - t0, NULL);
    pool_unref(&pool);
    lib_deinit();
    return 0;
}
