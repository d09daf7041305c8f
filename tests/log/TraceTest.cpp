// The trace entry: the level filter, unformatted and formatted texts, the
// built-in verbosity and its cache, and the trace points of the model and
// the formatter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuiltinLog.h"
#include "ConfigFile.h"
#include "FailingAlloc.h"
#include "ListFormat.h"
#include "LogFuncs.h"
#include "LogTestSupport.h"
#include "Recip.h"
#include "RecipList.h"
#include "Trace.h"
#include "TracePoints.h"

namespace {

// Checks tracing by binding recording functions into g_LogFuncs: each one appends a line to
// g_calls, and comparing that list checks the order and number of calls as well as the texts.
// SetUp binds the text recorder. FakeVerbosity also replaces the verbosity query; without it the
// built-in query answers and leaves no line. Tests that set g_nVerbosity directly fill the
// built-in cache, so the option file plays no part in them.
std::vector<std::string> g_calls;
int g_nFakeVerbosity = 0;

// The query leaves a line of its own, which shows that it was made and that it came before the
// text.
int FakeGetVerbosity()
{
    g_calls.push_back("GetVerbosity");
    return g_nFakeVerbosity;
}

int RecordTrace0(const char* text)
{
    g_calls.push_back(std::string("Trace0 ") + text);
    return 0;
}

class TraceTest : public logtest::LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        UseLog();
        // The list is global and would otherwise carry lines over from the test before.
        g_calls.clear();
        g_LogFuncs.RuRIRaz_Trace0.Bind(reinterpret_cast<void*>(&RecordTrace0));
    }
    void FakeVerbosity(int n)
    {
        g_nFakeVerbosity = n;
        g_LogFuncs.RuRIRaz_GetVerbosity.Bind(reinterpret_cast<void*>(&FakeGetVerbosity));
    }
};

struct LevelCase {
    const char* pszName;
    int level;
    int verbosity;
    bool bPasses;
};

// The rows follow level <= verbosity, compared as signed numbers: -3 passes at 0, while 0 is
// stopped at -1.
const LevelCase kLevels[] = {
    {"LevelZeroAtVerbosityZero", 0, 0, true},          {"LevelOneAboveVerbosityZero", 1, 0, false},
    {"NegativeLevelAtItsOwnVerbosity", -3, -3, true},  {"NegativeLevelBelowVerbosity", -3, 0, true},
    {"LevelZeroAboveNegativeVerbosity", 0, -1, false}, {"LevelJustBelowVerbosity", 739, 740, true},
};

class TraceLevels : public TraceTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(TraceLevels, PassOnlyUpToTheVerbosity)
{
    FakeVerbosity(GetParam().verbosity);
    LogTrace(GetParam().level, 1, "line");
    // The verbosity is asked exactly once, even for a line that is then dropped.
    std::vector<std::string> want = {"GetVerbosity"};
    if (GetParam().bPasses) want.push_back("Trace0 line");
    EXPECT_EQ(g_calls, want);
}

INSTANTIATE_TEST_SUITE_P(Trace, TraceLevels, testing::ValuesIn(kLevels),
                         [](const auto& i) { return std::string(i.param.pszName); });

TEST_F(TraceTest, ArgCountOneOrLessPassesTheTextUnchanged)
{
    FakeVerbosity(0);
    // The count includes the text itself, so 1 or less means no arguments follow. The text must
    // then not be used as a format: its "%s" and "%d" would read arguments that were not passed.
    for (int argCount : {1, 0, -5}) {
        g_calls.clear();
        LogTrace(0, argCount, "100%s %d done");
        EXPECT_EQ(g_calls, (std::vector<std::string>{"GetVerbosity", "Trace0 100%s %d done"})) << argCount;
    }
}

TEST_F(TraceTest, FormatsTheArgumentsAndCutsAt1023Characters)
{
    FakeVerbosity(0);
    LogTrace(0, 3, "%s=%d", "x", 5);
    const std::string longText(3000, 'y');
    LogTrace(0, 2, "%s", longText.c_str());
    // Each trace leaves two lines, the query and then the text, so the texts stand at 1 and 3.
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[1], "Trace0 x=5");
    EXPECT_EQ(g_calls[3], "Trace0 " + std::string(1023, 'y'));
}

TEST_F(TraceTest, FreshOptionFileGetsTheVerbosityOnceAndItIsCached)
{
    // Verbosity 0 from the default: a level-0 line passes.
    LogTrace(0, 1, "first");
    // The built-in query is in use here, so only the text is recorded.
    EXPECT_EQ(g_calls, std::vector<std::string>{"Trace0 first"});
    const std::string text = logtest::ReadUtf16File(ConfigPath());
    EXPECT_NE(text.find("[zrwin]\r\nTranslatorLogVerbosity=0"), std::string::npos) << text;

    // Read once: a later change of the option does not count.
    WriteConfigString("zrwin", "TranslatorLogVerbosity", "-7", ConfigPath().c_str());
    // At verbosity -7 a level-0 line would be dropped; that this one passes shows the cached 0 is
    // still used.
    LogTrace(0, 1, "second");
    EXPECT_EQ(g_nVerbosity, 0);
    EXPECT_EQ(g_calls.size(), 2u);
}

// A value of -1 is not kept, so the next call goes to the file again and finds 5. That one is
// kept, and the later 6 goes unseen.
TEST_F(TraceTest, VerbosityOptionMinusOneIsReadAgainOnEveryCall)
{
    WriteConfigString("zrwin", "TranslatorLogVerbosity", "-1", ConfigPath().c_str());
    // The entries are called directly here, not through LogTrace, so the table is loaded first.
    g_LogFuncs.Load();
    EXPECT_EQ(g_LogFuncs.RuRIRaz_GetVerbosity(), -1);
    WriteConfigString("zrwin", "TranslatorLogVerbosity", "5", ConfigPath().c_str());
    EXPECT_EQ(g_LogFuncs.RuRIRaz_GetVerbosity(), 5);
    WriteConfigString("zrwin", "TranslatorLogVerbosity", "6", ConfigPath().c_str());
    EXPECT_EQ(g_LogFuncs.RuRIRaz_GetVerbosity(), 5);
}

TEST_F(TraceTest, SetVerbosityReplacesTheCacheWithoutWritingTheOption)
{
    g_LogFuncs.Load();
    g_LogFuncs.RuRIRaz_SetVerbosity(742);
    EXPECT_EQ(g_LogFuncs.RuRIRaz_GetVerbosity(), 742);
    // Neither setting the value nor reading it from the cache creates the file, unlike the first
    // read of a missing option, which writes the default back.
    EXPECT_FALSE(logtest::Exists(ConfigPath()));
}

// ---- trace points ----------------------------------------------------------

SPropValue Prop(uint32_t ulTag)
{
    SPropValue v = {};
    v.ulPropTag = ulTag;
    return v;
}

TEST_F(TraceTest, GetPropsWritesItsNameAndOneLinePerValueType)
{
    g_bTraceEnabled = 1;
    g_nVerbosity = 0;
    static const uint16_t kZoe[] = {'Z', 'o', 'e', 0};
    // 24 bytes fill one row of the listing; the last two start a second, short row, and 0x01 has
    // no printable form.
    uint8_t bytes[26];
    for (int i = 0; i < 24; ++i) bytes[i] = static_cast<uint8_t>('A' + i);
    bytes[24] = 0x01;
    bytes[25] = 'Z';
    SPropValue values[4] = {Prop(PR_DISPLAY_NAME), Prop(0x3001001F), Prop(0x66010003), Prop(0x0FFF0102)};
    values[0].Value.lpszA = const_cast<char*>("Ann");
    values[1].Value.lpszW = const_cast<uint16_t*>(kZoe);
    values[2].Value.l = -2;
    values[3].Value.bin = {26, bytes};
    CRecip recip;
    ASSERT_EQ(recip.SetProps(4, values), S_OK);
    // The switch is already on, so anything traced while storing the values is dropped here.
    g_calls.clear();

    uint32_t n = 0;
    SPropValue* out = nullptr;
    ASSERT_EQ(recip.GetProps(nullptr, &n, &out), S_OK);
    delete[] out;

    // Lines come in tag order, so the binary value, given last, is listed first. Its short row is
    // padded to keep the columns: 22 missing bytes take 22 * 3 = 66 blanks in the hex part and 22
    // in the text part. The byte 0x01 shows as a dot.
    const std::vector<std::string> want = {
        "Trace0 CRecip::GetProps",
        "Trace0 tag=0fff0102, binary="
        "\r\n41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58  |ABCDEFGHIJKLMNOPQRSTUVWX|"
        "\r\n01 5A " +
            std::string(66, ' ') + " |.Z" + std::string(22, ' ') + "|",
        "Trace0 tag=3001001e, string8=Ann",
        "Trace0 tag=3001001f, unicode=Zoe",
        "Trace0 tag=66010003, int=-2 (0xfffffffe)",
    };
    EXPECT_EQ(g_calls, want);
}

TEST_F(TraceTest, GetPropsWithTagsWritesOnlyItsName)
{
    g_bTraceEnabled = 1;
    g_nVerbosity = 0;
    CRecip recip;
    SPropValue v = Prop(PR_DISPLAY_NAME);
    v.Value.lpszA = const_cast<char*>("Ann");
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);
    g_calls.clear();
    SPropTagArray tags = {1, {PR_DISPLAY_NAME}};
    uint32_t n = 0;
    SPropValue* out = nullptr;
    ASSERT_EQ(recip.GetProps(&tags, &n, &out), S_OK);
    delete[] out;
    // The property is found and returned, yet gets no line: values are listed only when all
    // properties are asked for.
    EXPECT_EQ(g_calls, std::vector<std::string>{"Trace0 CRecip::GetProps"});
}

TEST_F(TraceTest, WithTheSwitchOffNothingIsTraced)
{
    FakeVerbosity(0);
    CRecip recip;
    SPropValue v = Prop(PR_DISPLAY_NAME);
    v.Value.lpszA = const_cast<char*>("Ann");
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);
    uint32_t n = 0;
    SPropValue* out = nullptr;
    ASSERT_EQ(recip.GetProps(nullptr, &n, &out), S_OK);
    delete[] out;
    // An empty list also means that the verbosity was not asked, so the switch stops the trace
    // before LogTrace is reached.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(TraceTest, PropertyLinesAreCutToTheirBuffer)
{
    g_nVerbosity = 0;
    const std::string longText(6000, 's');
    SPropValue s = Prop(PR_DISPLAY_NAME);
    s.Value.lpszA = const_cast<char*>(longText.c_str());
    TracePropertyLine(s);

    // Only whole rows that fit in the line: 50 rows of 24 bytes, far fewer
    // than the 1660 bytes that would be listed at most.
    std::vector<uint8_t> bytes(2000, 0x41);
    SPropValue b = Prop(0x0FFF0102);
    b.Value.bin = {static_cast<uint32_t>(bytes.size()), bytes.data()};
    TracePropertyLine(b);

    ASSERT_EQ(g_calls.size(), 2u);
    const std::string prefix = "Trace0 tag=3001001e, string8=";
    // "Trace0 " takes 7 characters. The remaining 5099 include the tag prefix, so the 6000
    // characters of the value are cut.
    EXPECT_EQ(g_calls[0].size(), 7u + 5099u);
    EXPECT_EQ(g_calls[0].compare(0, prefix.size(), prefix), 0);
    const std::string listing = g_calls[1].substr(7);
    // 21 is the length of "tag=0fff0102, binary=". A row takes 101: the line break 2, the hex part
    // 72, a blank, and 24 characters between two bars. 50 rows make 5071 in all; another would
    // make 5172, beyond the 5099 seen above.
    EXPECT_EQ(listing.size(), 21u + 50u * 101u);
    size_t rows = 0;
    for (size_t at = listing.find("\r\n"); at != std::string::npos; at = listing.find("\r\n", at + 2)) ++rows;
    EXPECT_EQ(rows, 50u);
}

TEST_F(TraceTest, FormattedListLineOnlyForTextAndOnlyWithItsBuffer)
{
    g_nVerbosity = 0;
    TraceFormattedList("a@b, c@d");
    TraceFormattedList("");
    // The next allocation fails, and the line is then dropped without any other sign.
    failalloc::FailAt(1);
    TraceFormattedList("x@y");
    const bool bFired = failalloc::Fired();
    // Switched back before the checks, which allocate memory themselves.
    failalloc::FailAt(0);
    EXPECT_TRUE(bFired);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Trace0 CRecipList::Format ==> a@b, c@d"});
}

TEST_F(TraceTest, ListFormatTracesItsNonEmptyResult)
{
    g_nVerbosity = 0;
    CRecipList list;
    CRecip recip;
    SPropValue values[3] = {Prop(PR_DISPLAY_NAME), Prop(PR_ADDRTYPE), Prop(PR_EMAIL_ADDRESS)};
    values[0].Value.lpszA = const_cast<char*>("Ann");
    values[1].Value.lpszA = const_cast<char*>("SMTP");
    values[2].Value.lpszA = const_cast<char*>("ann@host");
    ASSERT_EQ(recip.SetProps(3, values), S_OK);
    char* pszEmpty = nullptr;
    ASSERT_EQ(FormatRecipientList(list, 2, &pszEmpty, nullptr, 0), S_OK);
    ASSERT_EQ(list.Add(recip), S_OK);
    char* pszPlain = nullptr;
    ASSERT_EQ(FormatRecipientList(list, 2, &pszPlain, nullptr, 0), S_OK);
    EXPECT_TRUE(g_calls.empty());

    g_bTraceEnabled = 1;
    char* pszTraced = nullptr;
    ASSERT_EQ(FormatRecipientList(list, 2, &pszTraced, nullptr, 0), S_OK);
    CRecipList empty;
    char* pszNone = nullptr;
    ASSERT_EQ(FormatRecipientList(empty, 2, &pszNone, nullptr, 0), S_OK);
    std::vector<std::string> formatLines;
    // Formatting may read properties, whose own trace points add lines that do not matter here.
    for (const auto& call : g_calls)
        if (call.rfind("Trace0 CRecipList::Format", 0) == 0) formatLines.push_back(call);
    // Exactly one line: the empty list formatted with the switch on adds none.
    EXPECT_EQ(formatLines, std::vector<std::string>{"Trace0 CRecipList::Format ==> " + std::string(pszPlain)});
    EXPECT_STREQ(pszTraced, pszPlain);
    // Each returned text belongs to the caller, also that of an empty list.
    for (char* psz : {pszEmpty, pszPlain, pszTraced, pszNone}) delete[] psz;
}

}  // namespace
