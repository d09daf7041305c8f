/* names_gmime.c: GMime over an mbox. Each message is read by GMime's own
 * parser in mbox mode; for each From, To and Cc header the raw value is
 * parsed with internet_address_list_parse (default options, which decode
 * encoded words in names), and one JSON line with the display names is
 * written (group members one by one, "" for an address without a name).
 *
 *   names_gmime MBOX > NAMES
 * The time of the loop goes to standard error as "TIME seconds messages". */
#include <gmime/gmime.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <time.h>

static void json_string(FILE* out, const char* s)
{
    fputc('"', out);
    for (; s && *s; ++s) {
        unsigned char c = (unsigned char)*s;
        if (c == '"' || c == '\\')
            fprintf(out, "\\%c", c);
        else if (c < 0x20)
            fprintf(out, "\\u%04x", c);
        else
            fputc(c, out);
    }
    fputc('"', out);
}

static void names(FILE* out, InternetAddressList* list, int* first)
{
    int i, n = internet_address_list_length(list);
    for (i = 0; i < n; ++i) {
        InternetAddress* a = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
            names(out, internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)), first);
            continue;
        }
        if (!*first) fputc(',', out);
        *first = 0;
        json_string(out, internet_address_get_name(a));
    }
}

int main(int argc, char** argv)
{
    FILE* f;
    GMimeStream* stream;
    GMimeParser* parser;
    struct timespec t0, t1;
    long index = 0;
    if (argc != 2) {
        fprintf(stderr, "usage: %s MBOX\n", argv[0]);
        return 2;
    }
    g_mime_init();
    if (!(f = fopen(argv[1], "rb"))) {
        perror(argv[1]);
        return 1;
    }
    stream = g_mime_stream_file_new(f);
    parser = g_mime_parser_new_with_stream(stream);
    g_mime_parser_set_format(parser, GMIME_FORMAT_MBOX);
    clock_gettime(CLOCK_MONOTONIC, &t0);
    while (!g_mime_parser_eos(parser)) {
        GMimeMessage* message = g_mime_parser_construct_message(parser, NULL);
        GMimeHeaderList* headers;
        int i, n;
        if (!message) break;
        headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
        n = g_mime_header_list_get_count(headers);
        for (i = 0; i < n; ++i) {
            GMimeHeader* h = g_mime_header_list_get_header_at(headers, i);
            const char* name = g_mime_header_get_name(h);
            InternetAddressList* list;
            int first = 1;
            if (strcasecmp(name, "From") && strcasecmp(name, "To") && strcasecmp(name, "Cc")) continue;
            list = internet_address_list_parse(NULL, g_mime_header_get_raw_value(h));
            printf("{\"message\":%ld,\"field\":", index);
            json_string(stdout, name);
            printf(",\"names\":[");
            if (list) {
                names(stdout, list, &first);
                g_object_unref(list);
            }
            printf("]}\n");
        }
        g_object_unref(message);
        ++index;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    fprintf(stderr, "TIME %.3f %ld\n", (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9, index);
    g_object_unref(parser);
    g_object_unref(stream);
    g_mime_shutdown();
    return 0;
}
