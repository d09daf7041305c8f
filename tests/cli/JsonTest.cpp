// JsonTest.cpp: the JSON form that `recipline parse --json` writes and
// `recipline format --from-json` reads must carry every byte unchanged and
// keep a property that is not set apart from one set to the empty text;
// its strings are UTF-8 as any JSON reader (nlohmann's here) sees them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Json.h"
#include "Utf8.h"

namespace {

// Writes the recipients as JSON and reads that text back, so callers compare the result with what
// they gave. The check is EXPECT_TRUE because ASSERT_TRUE returns without a value and cannot stand
// in a function that returns one. After a refused read the caller still gets the vector, and the
// message names the error and the JSON.
std::vector<Recipient> RoundTrip(const std::vector<Recipient>& recipients)
{
    std::string json = RecipientsToJson(recipients);
    std::vector<Recipient> back;
    std::string error;
    EXPECT_TRUE(RecipientsFromJson(json, &back, &error)) << error << " in " << json;
    return back;
}

TEST(Json, WritesOnlyThePropertiesThatAreSet)
{
    // Four degrees of being set: all three properties, no name, a name that is set but empty, and
    // nothing. The third must come out as "display_name":"" and the fourth as {}, or the reader
    // could not tell them apart.
    std::vector<Recipient> recipients = {{"John Smith", "SMTP", "jsmith@host"},
                                         {std::nullopt, "SMTP", "bob@host"},
                                         {std::string(), std::nullopt, std::nullopt},
                                         {}};
    EXPECT_EQ(
        RecipientsToJson(recipients),
        "{\"recipients\":[{\"display_name\":\"John Smith\",\"address_type\":\"SMTP\",\"address\":\"jsmith@host\"},"
        "{\"address_type\":\"SMTP\",\"address\":\"bob@host\"},{\"display_name\":\"\"},{}]}");
    EXPECT_EQ(RoundTrip(recipients), recipients);
    EXPECT_EQ(RecipientsToJson({}), "{\"recipients\":[]}");
    // An empty list still writes its "recipients" array. The key cannot be dropped to save space,
    // since the reader refuses {} (NoRecipients in kBadJson).
    EXPECT_EQ(RoundTrip({}), std::vector<Recipient>());
}

TEST(Json, EveryByteComesBackAndTheTextIsUtf8)
{
    // Every byte alone, every pair of bytes from 0x80 up (each lead byte
    // before each continuation byte and more), and UTF-8 mixed with stray
    // bytes: a cut character, an encoded surrogate.
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    std::string pairs;
    // 128 times 128 pairs, run together without a separator, so the second byte of one pair also
    // meets the first byte of the next. C3 A9 is a character, while C3 C3 starts with a stray
    // byte.
    for (int a = 0x80; a < 256; ++a) {
        for (int b = 0x80; b < 256; ++b) {
            pairs += static_cast<char>(a);
            pairs += static_cast<char>(b);
        }
    }
    // In order: a whole character, F4 with no continuation byte after it, a three-byte character
    // whole and then cut after two bytes, the encoded surrogate U+D800, and a four-byte character
    // whole and then cut by the end of the string.
    const std::string mixed = "J\xc3\xa9r\xf4me \xe6\x97\xa5\xe6\x97 \xed\xa0\x80 \xf0\x9f\x98\x80\xf0\x9f\x98";
    std::vector<Recipient> recipients = {{all, "\"\\", all + all}, {pairs, mixed, std::nullopt}};
    // Checked apart from the round trip: a writer that copied stray bytes raw could still get them
    // back from this reader, but its text would not be UTF-8 for other readers.
    EXPECT_TRUE(IsValidUtf8(RecipientsToJson(recipients)));
    EXPECT_EQ(RoundTrip(recipients), recipients);
    // A stray byte is its lone surrogate escape; a character is itself.
    EXPECT_EQ(JsonString("\xe9\xc3\xa9"), "\"\\udce9\xc3\xa9\"");
    EXPECT_EQ(JsonString("\xed\xa0\x80"), "\"\\udced\\udca0\\udc80\"");
}

TEST(Json, CharactersOfEveryPlaneComeBackEitherWay)
{
    // Characters of each plane in use, written as themselves, and as the
    // escapes another writer (nlohmann's, ASCII only) makes of them.
    std::string text;
    for (char32_t code : {char32_t(0x41), char32_t(0xE9), char32_t(0x65E5), char32_t(0xFFFD), char32_t(0xFFFF),
                          char32_t(0x1F600), char32_t(0x20000), char32_t(0x2FA1D), char32_t(0x30000), char32_t(0xE0001),
                          char32_t(0xF0000), char32_t(0x10FFFD)}) {
        AppendUtf8(&text, code);
    }
    std::vector<Recipient> recipients = {{text, std::nullopt, "a@x"}};
    EXPECT_EQ(RoundTrip(recipients), recipients);
    // The address type is left out here and unset in recipients, so both reads must give equal
    // values. nlohmann sorts its keys, so "address" comes before "display_name", the reverse of
    // our writer's order.
    nlohmann::json other = {{"recipients", {{{"display_name", text}, {"address", "a@x"}}}}};
    const std::string escaped = other.dump(-1, ' ', true);
    // Makes sure the text really holds a surrogate pair; unescaped, it would only repeat the round
    // trip above. U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its
    // lower ten, 0x200, give DE00.
    EXPECT_NE(escaped.find("\\ud83d\\ude00"), std::string::npos) << escaped;
    std::vector<Recipient> back;
    std::string error;
    ASSERT_TRUE(RecipientsFromJson(escaped, &back, &error)) << error;
    EXPECT_EQ(back, recipients);
    // And nlohmann reads ours as the same characters.
    EXPECT_EQ(nlohmann::json::parse(RecipientsToJson(recipients))["recipients"][0]["display_name"].get<std::string>(),
              text);
}

TEST(Json, HeaderLinesCarryWhereTheyCameFrom)
{
    JsonRecord record;
    record.file = "a.mbox";
    record.message = 3;
    record.offset = 5120;
    record.line = 12;
    record.field = "To";
    record.recipients = {{std::nullopt, "SMTP", "a@x"}};
    const std::string json = RecordToJson(record);
    // The whole text is compared, so the order of the keys is fixed too: where the line came from
    // first, the recipients last. Numbers are written without quotes.
    EXPECT_EQ(json,
              "{\"file\":\"a.mbox\",\"message\":3,\"offset\":5120,\"line\":12,\"field\":\"To\",\"recipients\":[{"
              "\"address_type\":\"SMTP\",\"address\":\"a@x\"}]}");
    JsonRecord back;
    std::string error;
    ASSERT_TRUE(RecordFromJson(json, &back, &error)) << error;
    EXPECT_EQ(back.file, record.file);
    EXPECT_EQ(back.message, record.message);
    EXPECT_EQ(back.offset, record.offset);
    EXPECT_EQ(back.line, record.line);
    EXPECT_EQ(back.field, record.field);
    EXPECT_EQ(back.recipients, record.recipients);
}

TEST(Json, EscapesAsDocumented)
{
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\"");
    // JSON demands escapes only below 0x20; 0x7F is escaped as well.
    EXPECT_EQ(JsonString("\x01\x1f\x7f"), "\"\\u0001\\u001f\\u007f\"");
    EXPECT_EQ(JsonString("J\xc3\xa9r\xc3\xb4me \x80\xff"), "\"J\xc3\xa9r\xc3\xb4me \\udc80\\udcff\"");
    // The slash is written bare, though the reader also takes it as \/ (see the next test).
    EXPECT_EQ(JsonString("/"), "\"/\"");
}

TEST(Json, ReadsWhatAPersonMightWrite)
{
    std::vector<Recipient> got;
    std::string error;
    // Blanks and a tab between the parts, keys in another order than the writer's, an escaped
    // slash, and hexadecimal digits in both cases.
    ASSERT_TRUE(RecipientsFromJson(
        " { \"recipients\" : [ { \"address\" : \"a\\/b\" ,\t\"display_name\":\"\\u00E9\\u00e9\" } ] } ", &got, &error))
        << error;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].displayName, std::string("\xc3\xa9\xc3\xa9"));
    EXPECT_EQ(got[0].address, std::string("a/b"));
    EXPECT_FALSE(got[0].addressType);
    // Raw bytes from 0x80 up (an editor's UTF-8, say) are taken as they are.
    ASSERT_TRUE(RecipientsFromJson("{\"recipients\":[{\"display_name\":\"J\xc3\xa9r\xc3\xb4me\"}]}", &got, &error))
        << error;
    // got still held the previous result before this call, so finding the new name at index 0
    // shows that the reader replaces the vector's contents and does not append to them.
    EXPECT_EQ(got[0].displayName, std::string("J\xc3\xa9r\xc3\xb4me"));
}

// One text the reader must refuse. pszName becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct BadJson {
    const char* pszName;
    const char* pszJson;
    const char* pszError;  // a part of the message
};

// Positions in the messages count bytes from 1 and point at the start of what is wrong. In
// UnknownKeyBadValue the key "x" ends at byte 20 and the colon is byte 21, so the bad value is at
// 22; in LoneHighSurrogate byte 28 is the backslash of the escape. HugeNumber is 2 to the 64th,
// one more than an unsigned 64-bit number holds.
const BadJson kBadJson[] = {
    {"Empty", "", "expected '{' at byte 1"},
    {"NotAnObject", "[]", "expected '{' at byte 1"},
    {"NoRecipients", "{}", "no \"recipients\" array"},
    // A misspelt key is passed over like any other, so the array is missing.
    {"MisspeltRecipients", "{\"recipient\":[]}", "no \"recipients\" array"},
    {"UnknownKeyBadValue", "{\"recipients\":[],\"x\":tru}", "expected a value at byte 22"},
    {"UnknownKeyTooDeep",
     "{\"recipients\":[],\"x\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]"
     "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
     "nested too deeply"},
    {"KeyTwice", "{\"recipients\":[{\"address\":\"x\",\"address\":\"y\"}]}", "\"address\" given twice"},
    {"RecipientsTwice", "{\"recipients\":[],\"recipients\":[]}", "\"recipients\" given twice"},
    {"ZeroEscape", "{\"recipients\":[{\"address\":\"a\\u0000b\"}]}", "\\u0000"},
    {"LoneHighSurrogate", "{\"recipients\":[{\"address\":\"\\ud83dx\"}]}",
     "\\ud83d is half of a surrogate pair without its other half at byte 28"},
    {"HighThenNoLow", "{\"recipients\":[{\"address\":\"\\ud83d\\u0041\"}]}", "\\ud83d is half"},
    {"LoneLowSurrogate", "{\"recipients\":[{\"address\":\"\\ude00\"}]}", "\\ude00 is half"},
    {"NegativeNumber", "{\"message\":-1,\"recipients\":[]}", "the value of \"message\" is not a whole number or null"},
    {"LeadingZero", "{\"offset\":01,\"recipients\":[]}", "leading zero"},
    {"HugeNumber", "{\"offset\":18446744073709551616,\"recipients\":[]}", "number too large"},
    {"FieldNotString", "{\"field\":1,\"recipients\":[]}", "the value of \"field\" is not a string or null at byte 10"},
    {"ShortEscape", "{\"recipients\":[{\"address\":\"\\u00e\"}]}", "four hexadecimal digits"},
    {"UnknownEscape", "{\"recipients\":[{\"address\":\"\\x41\"}]}", "unknown escape \\x"},
    {"RawControlByte", "{\"recipients\":[{\"address\":\"a\tb\"}]}", "control byte"},
    {"Unterminated", "{\"recipients\":[{\"address\":\"ab", "unterminated string"},
    {"NotAString", "{\"recipients\":[{\"address\":5}]}", "the value of \"address\" is not a string or null at byte 27"},
    {"NotAStringButAList", "{\"recipients\":[{\"display_name\":[\"x\"]}]}", "\"display_name\" is not a string"},
    {"TrailingComma", "{\"recipients\":[{},]}", "expected '{'"},
    {"TextAfter", "{\"recipients\":[]} x", "text after the object at byte 19"},
};

// What jq writes: null for a missing key, and keys of its own.
TEST(Json, TakesNullAsNotSetAndPassesOverUnknownKeys)
{
    std::vector<Recipient> got;
    std::string error;
    // "extra" holds every kind of JSON value, nested, so skipping a key has to parse its value in
    // full. A number such as -2.5e3 passes here, though "message" takes only whole numbers from
    // zero up.
    ASSERT_TRUE(
        RecipientsFromJson("{\"recipients\":[{\"display_name\":null,\"address\":\"a@b\",\"name\":\"x\","
                           "\"extra\":{\"k\":[1,-2.5e3,true,false,null,\"s\",{}]}}],\"line\":3}",
                           &got, &error))
        << error;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].displayName);
    EXPECT_FALSE(got[0].addressType);
    EXPECT_EQ(got[0].address, "a@b");
    JsonRecord record;
    ASSERT_TRUE(RecordFromJson("{\"file\":null,\"message\":null,\"offset\":7,\"field\":null,\"recipients\":[]}",
                               &record, &error))
        << error;
    EXPECT_FALSE(record.file);
    EXPECT_FALSE(record.message);
    // The nulls around it must not stop a number from being read.
    EXPECT_EQ(record.offset, 7u);
}

// GoogleTest finds this by the argument's type, so it must stay in BadJson's namespace. It shows
// the JSON text for a failing case in place of the struct's raw bytes.
void PrintTo(const BadJson& c, std::ostream* os)
{
    *os << c.pszJson;
}

class JsonRefuses : public testing::TestWithParam<BadJson> {};

TEST_P(JsonRefuses, WithItsReason)
{
    std::vector<Recipient> got;
    std::string error;
    // Both checks are EXPECT, so if the text is wrongly accepted the second still runs and prints
    // whatever error holds.
    EXPECT_FALSE(RecipientsFromJson(GetParam().pszJson, &got, &error));
    EXPECT_NE(error.find(GetParam().pszError), std::string::npos) << error;
}

// The lambda names each test after its pszName, as in WithItsReason/TrailingComma; without it they
// would be numbered, and a new row in the middle would shift the numbers.
INSTANTIATE_TEST_SUITE_P(Json, JsonRefuses, testing::ValuesIn(kBadJson),
                         [](const testing::TestParamInfo<BadJson>& info) { return std::string(info.param.pszName); });

}  // namespace
