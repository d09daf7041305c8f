// parse_bench: IRecipParser::Parse over a generated corpus of recipient
// lines (Internet mail in its many shapes, plus the other systems' address
// forms), reporting bytes/s and recipients/s; and one very long line, to
// show that time grows linearly with length.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "TestText.h"
#include "recipline.h"

namespace {

// One recipient of a random shape; the seed makes the corpus the same on
// every run.
std::string Recipient(Random& random)
{
    static const char* const first[] = {"John", "Mary", "Wei", "Olga", "Pierre", "Ana", "J\xc3\xbcrgen", "Zo\xc3\xab"};
    static const char* const last[] = {"Smith", "Nguyen", "Garcia", "O'Brien", "M\xc3\xbcller", "Kowalski"};
    static const char* const domain[] = {"example.com", "mail.example.org", "host", "corp.acme.co.uk"};
    auto pick = [&](const auto& list) { return std::string(list[random.Below(sizeof list / sizeof list[0])]); };
    const std::string f = pick(first), l = pick(last), d = pick(domain);
    std::string user = f + "." + l;
    for (char& c : user)
        if (c == '\'') c = '_';
    switch (random.Below(16)) {
    case 0: return user + "@" + d;
    case 1: return f + " " + l + " <" + user + "@" + d + ">";
    case 2: return "\"" + l + ", " + f + "\" <" + user + "@" + d + ">";
    case 3: return user + "@" + d + " (" + f + " " + l + ")";
    case 4: return "SMTP:" + user + "@" + d;
    case 5: return "<" + user + "@" + d + ">";
    case 6: return f + " (Sales) " + l + " <" + user + "@" + d + ">";
    case 7: return "Mr. " + l + " <" + user + "@" + d + ">";
    case 8: return "EX:/o=Org/ou=Site/cn=Recipients/cn=" + f;
    case 9: return "X400:c=US;a=ADMD;p=Org;s=" + l + ";g=" + f + ";";
    case 10: return "NET/PO/" + f;
    case 11: return "#" + f + " at hq";
    case 12: return "CN=" + f + " " + l + "/OU=Sales/O=Acme@AcmeDomain";
    case 13: return f + " " + l + " <" + f + ".po.domain>";
    case 14: return "undisclosed-recipients:;";
    default: return f + " " + l + " <" + user + "@" + d + "> junk";  // a recovery path
    }
}

// Lines of 1 to 8 recipients, until about cbTotal bytes.
std::vector<std::string> Corpus(size_t cbTotal)
{
    Random random(20240601);
    std::vector<std::string> lines;
    size_t cb = 0;
    while (cb < cbTotal) {
        std::string line;
        const int n = 1 + static_cast<int>(random.Below(8));
        for (int i = 0; i < n; ++i) line += (i ? ", " : "") + Recipient(random);
        cb += line.size();
        lines.push_back(std::move(line));
    }
    return lines;
}

void ParseLines(benchmark::State& state, const std::vector<std::string>& lines)
{
    IRecipParser* parser = nullptr;
    CreateIRecipParser(&parser);
    size_t cb = 0, recips = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            IRecipList* list = nullptr;
            if (parser->Parse(line.c_str(), &list) != S_OK || !list) {
                state.SkipWithError("Parse failed");
                break;
            }
            int32_t n = 0;
            list->GetCount(&n);
            recips += static_cast<size_t>(n);
            cb += line.size();
            list->Release();
        }
    }
    parser->Release();
    state.SetBytesProcessed(static_cast<int64_t>(cb));
    state.counters["recipients/s"] = benchmark::Counter(static_cast<double>(recips), benchmark::Counter::kIsRate);
}

void BM_ParseMixedLines(benchmark::State& state)
{
    static const std::vector<std::string> lines = Corpus(4 << 20);
    ParseLines(state, lines);
}

// One line of state.range(0) megabytes of the same recipients: the rate
// stays flat as the line grows when parsing is linear in its length.
void BM_ParseOneLongLine(benchmark::State& state)
{
    const std::vector<std::string> corpus = Corpus(static_cast<size_t>(state.range(0)) << 20);
    std::string line;
    for (const std::string& part : corpus) line += (line.empty() ? "" : ", ") + part;
    ParseLines(state, {line});
}

}  // namespace

BENCHMARK(BM_ParseMixedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOneLongLine)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The library prints PARSE ERROR lines and echoed bytes on standard output;
// they would drown the report, so the report goes to standard error and
// standard output to the null device.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
