// ScannerOracle.h: the recipient scanner and its reference, the rule list
// kept unoptimised in reference/ReferenceRecipient.l, run over the same
// text, so that tests can show that the two cut every text alike.
#ifndef RECIPLINE_TESTS_PARSE_SCANNERORACLE_H
#define RECIPLINE_TESTS_PARSE_SCANNERORACLE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The name of a token kind of the recipient grammar.
const char* TokenName(int token);

// Everything a scan gives: each token (kind, text) up to and including
// END, the END of one more call after it, and the bytes the scanner echoed.
struct TokenStream {
    std::vector<std::pair<int, std::string>> tokens;
    std::string echoed;
};

// The recipient scanner, set up over the text as the parse driver sets it up.
TokenStream ScanWithRecipientScanner(const std::string& text);
// The reference scanner over the text.
TokenStream ScanWithReferenceScanner(const std::string& text);

// Success when both scanners give the same tokens and echo the same bytes;
// otherwise the text and the first difference.
testing::AssertionResult SameAsReference(const std::string& text);

#endif
