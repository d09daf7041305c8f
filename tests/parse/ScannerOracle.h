// ScannerOracle.h: the recipient scanner and its reference, the rule list
// kept unoptimised in reference/ReferenceRecipient.l, run over the same
// text, so that tests can show that the two cut every text alike.
#ifndef RECIPLINE_TESTS_PARSE_SCANNERORACLE_H
#define RECIPLINE_TESTS_PARSE_SCANNERORACLE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RecipientLookahead.h"

// The name of a token kind of the recipient grammar.
const char* TokenName(int token);

// Everything a scan gives: each token (kind, text) up to and including
// END, the END of one more call after it, and the bytes the scanner echoed.
struct TokenStream {
    std::vector<std::pair<int, std::string>> tokens;
    std::string echoed;
};

// What the look ahead saw of a scan: whether it marked the text, and the
// bytes the scanner's automaton read.
struct LookaheadReport {
    bool bMarked = false;
    size_t cchRead = 0;
};

// The recipient scanner over the text, with its look ahead marking the
// whole text at once, or only when the scanner's reading calls for it,
// as the parse driver has it.
TokenStream ScanWithRecipientScanner(const std::string& text,
                                     RecipientLookahead::When when = RecipientLookahead::When::kAtOnce,
                                     LookaheadReport* pReport = nullptr);
// The reference scanner over the text.
TokenStream ScanWithReferenceScanner(const std::string& text);

// Success when both scanners give the same tokens and echo the same bytes;
// otherwise the text and the first difference.
testing::AssertionResult SameAsReference(const std::string& text,
                                         RecipientLookahead::When when = RecipientLookahead::When::kAtOnce,
                                         LookaheadReport* pReport = nullptr);

#endif
