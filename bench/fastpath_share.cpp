// fastpath_share: how much of a corpus the parse's one-pass fast path takes,
// and where it hands lines over to the scanner and grammar.
//
//   fastpath_share CORPUS >/dev/null
//
// For every line (one recipient line each) it counts the bytes the fast
// path takes, the lines it takes whole, and its recipients against those
// of the full path alone; the rest of each line it leaves is counted by the
// first word of the entry it stopped at. The report goes to standard error,
// the library's own output (the lines the full path echoes) to standard
// output.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FastParse.h"
#include "ParseDriver.h"
#include "Recip.h"
#include "RecipList.h"

namespace {

struct Owned {
    RecipSequence recips;
    ~Owned()
    {
        for (CRecip* r : recips) delete r;
    }
};

// The first word of the entry a line was handed over at: up to a blank,
// "<", "," or 12 bytes.
std::string Opening(const std::string& rest)
{
    const size_t n = std::min(rest.find_first_of(" \t<,"), size_t{12});
    return rest.substr(0, n);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fastpath_share CORPUS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fastpath_share: cannot read %s\n", argv[1]);
        return 1;
    }
    size_t cLines = 0, cWhole = 0, cBytes = 0, cTaken = 0, cFast = 0, cAll = 0;
    std::map<std::string, std::pair<size_t, size_t>> left;  // opening -> lines, bytes
    std::string line;
    while (std::getline(in, line)) {
        ++cLines;
        cBytes += line.size();
        Owned fast;
        SetFastParseEnabled(true);
        const size_t cch = FastParseRecipients(line, &fast.recips);
        Owned full;
        SetFastParseEnabled(false);
        if (ParseRecipients(line, &full.recips) != S_OK) return 1;
        cTaken += cch;
        cFast += fast.recips.size();
        cAll += full.recips.size();
        if (cch == line.size()) {
            ++cWhole;
        } else {
            auto& slot = left[Opening(line.substr(cch))];
            ++slot.first;
            slot.second += line.size() - cch;
        }
    }
    auto pct = [](size_t a, size_t b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 0.0; };
    std::fprintf(stderr, "%zu lines, %zu bytes, %zu recipients\n", cLines, cBytes, cAll);
    std::fprintf(stderr, "taken whole: %.1f%% of lines; taken: %.1f%% of bytes, %.1f%% of recipients\n",
                 pct(cWhole, cLines), pct(cTaken, cBytes), pct(cFast, cAll));
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> rows(left.begin(), left.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    std::fprintf(stderr, "left at (first word of the entry): lines, share of the corpus's bytes\n");
    for (size_t i = 0; i < rows.size() && i < 12; ++i)
        std::fprintf(stderr, "  %-12s %8zu %6.2f%%\n", rows[i].first.c_str(), rows[i].second.first,
                     pct(rows[i].second.second, cBytes));
    return 0;
}
