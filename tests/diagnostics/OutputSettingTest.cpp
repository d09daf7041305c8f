// OutputSettingTest.cpp: the output setting inside one process, over the
// library's code: switched between calls as a test may, with many threads
// parsing noisy lines at once (the dropping buffer and standard error's are
// shared by every scanner; run under the tsan preset), and a scanner given
// a stream of its own keeps it whatever the setting.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Diagnostics.h"
#include "RecipientLexer.h"
#include "ScannerCommon.h"
#include "recipline.h"

namespace {

// Echoes "." and prints one PARSE ERROR line.
const char* const kNoisyLine = "Mr. Smith <s@host>, a@b c@d";
const char* const kNoisyOutput = ".\nPARSE ERROR: \"c@d\"\n";

class OutputSetting : public testing::Test {
protected:
    void TearDown() override { g_eDiagnosticsOutput = DiagnosticsOutput::kStdout; }
};

// Parses line count times with one parser, which keeps its scanner from
// one parse to the next.
void ParseRepeatedly(const char* line, int count)
{
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    ASSERT_NE(parser, nullptr);
    for (int i = 0; i < count; ++i) {
        IRecipList* list = nullptr;
        ASSERT_EQ(parser->Parse(line, &list), S_OK);
        ASSERT_NE(list, nullptr);
        list->Release();
    }
    parser->Release();
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The same parser, and so the same kept scanner, follows each change of
// the setting, and back.
TEST_F(OutputSetting, EachParseFollowsTheSettingInForce)
{
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    const DiagnosticsOutput order[] = {DiagnosticsOutput::kStdout, DiagnosticsOutput::kStderr, DiagnosticsOutput::kNone,
                                       DiagnosticsOutput::kStderr, DiagnosticsOutput::kStdout};
    for (DiagnosticsOutput where : order) {
        SCOPED_TRACE(static_cast<int>(where));
        g_eDiagnosticsOutput = where;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        IRecipList* list = nullptr;
        EXPECT_EQ(parser->Parse(kNoisyLine, &list), S_OK);
        if (list) list->Release();
        std::fflush(stdout);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, where == DiagnosticsOutput::kStdout ? kNoisyOutput : "");
        EXPECT_EQ(err, where == DiagnosticsOutput::kStderr ? kNoisyOutput : "");
    }
    parser->Release();
}

TEST_F(OutputSetting, ManyThreadsParseWithTheLinesDroppedOrOnStandardError)
{
    const int kThreads = 8;
    const int kParses = 200;
    for (DiagnosticsOutput where : {DiagnosticsOutput::kNone, DiagnosticsOutput::kStderr}) {
        SCOPED_TRACE(static_cast<int>(where));
        g_eDiagnosticsOutput = where;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back(ParseRepeatedly, kNoisyLine, kParses);
        for (std::thread& thread : threads) thread.join();
        std::fflush(stdout);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "");
        // Each line is written by one call, so lines of different threads
        // never cut into each other.
        const size_t expected = where == DiagnosticsOutput::kStderr ? kThreads * kParses : 0;
        EXPECT_EQ(Occurrences(err, "\nPARSE ERROR: \"c@d\"\n"), expected);
        EXPECT_EQ(Occurrences(err, "."), expected);
    }
}

// The scanner's own users (tests, tools) may hand it a stream to echo
// into; the setting governs only a scanner that was given none.
TEST_F(OutputSetting, AScannerGivenAStreamKeepsIt)
{
    for (DiagnosticsOutput where : {DiagnosticsOutput::kStderr, DiagnosticsOutput::kNone}) {
        g_eDiagnosticsOutput = where;
        const std::string text = "Mr. Smith";
        std::ostringstream echoed;
        {
            std::istringstream input(text);
            ScannerMemoryScope scannerRun(text.size());
            RecipientFlexLexer lexer(&input, &echoed);
            // Past the end the scanner keeps giving END; a few calls more
            // than the text has tokens read it all.
            for (int i = 0; i < 10; ++i) lexer.yylex();
        }
        EXPECT_EQ(echoed.str(), ".") << static_cast<int>(where);
    }
}

}  // namespace
