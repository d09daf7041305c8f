/* gmime_bench.c: GMime's address-list parser over every line of a corpus.
 * Each line is parsed with default options, the recipients are counted
 * (members of groups one by one) and the list is released, as a mail
 * program that reads a To field does.
 *
 *   gmime_bench CORPUS */
#include <gmime/gmime.h>

#include "corpus.h"

static unsigned long long count_list(InternetAddressList* list)
{
    unsigned long long n = 0;
    int i, len = internet_address_list_length(list);
    for (i = 0; i < len; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(a))
            n += count_list(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)));
        else
            ++n;
    }
    return n;
}

/* The only code callgrind counts (--toggle-collect=timed_region). */
__attribute__((noinline)) static unsigned long long timed_region(const Corpus* c)
{
    unsigned long long n = 0;
    size_t i;
    for (i = 0; i < c->count; ++i) {
        InternetAddressList* list = internet_address_list_parse(NULL, c->lines[i]);
        if (!list) continue;
        n += count_list(list);
        g_object_unref(list);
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
    g_mime_init();
    t0 = bench_now();
    n = timed_region(&c);
    t1 = bench_now();
    bench_report(stdout, "gmime", &c, n, t1 - t0, NULL);
    g_mime_shutdown();
    return 0;
}
