// ScannerReadCount.h: included from the definitions code of a scanner
// source, after flex's own macros. Every byte flex's automaton reads goes
// through YY_SC_TO_UI; here it also counts the byte in cchRead, which the
// scanner declares as a local at the start of its yylex and reports before
// every action. flex's other members reread a few bytes through the same
// macro; they see the cchRead below, which counts nothing.
#ifndef RECIPLINE_PARSE_SCANNERREADCOUNT_H
#define RECIPLINE_PARSE_SCANNERREADCOUNT_H

namespace {
struct UncountedReads {
    void operator++() const {}
};
const UncountedReads cchRead;
}  // namespace

#undef YY_SC_TO_UI
#define YY_SC_TO_UI(c) (++cchRead, static_cast<YY_CHAR>(c))

#endif
