// JsonTest.cpp: the JSON form that `recipline parse --json` writes and
// `recipline format --from-json` reads must carry every byte unchanged and
// keep a property that is not set apart from one set to the empty text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json.h"

// Found by argument lookup from inside the standard algorithms.
static bool operator==(const Recipient& a, const Recipient& b)
{
    return a.displayName == b.displayName && a.addressType == b.addressType && a.address == b.address;
}

namespace {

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
    std::vector<Recipient> recipients = {{"John Smith", "SMTP", "jsmith@host"},
                                         {std::nullopt, "SMTP", "bob@host"},
                                         {std::string(), std::nullopt, std::nullopt},
                                         {}};
    EXPECT_EQ(RecipientsToJson(recipients),
              "{\"recipients\":[{\"display_name\":\"John Smith\",\"address_type\":\"SMTP\",\"address\":\"jsmith@host\"},"
              "{\"address_type\":\"SMTP\",\"address\":\"bob@host\"},{\"display_name\":\"\"},{}]}");
    EXPECT_EQ(RoundTrip(recipients), recipients);
    EXPECT_EQ(RecipientsToJson({}), "{\"recipients\":[]}");
    EXPECT_EQ(RoundTrip({}), std::vector<Recipient>());
}

TEST(Json, EveryByteComesBackAndTheTextIsAscii)
{
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    std::vector<Recipient> recipients = {{all, "\"\\", all + all}};
    std::string json = RecipientsToJson(recipients);
    for (char c : json) {
        unsigned char u = static_cast<unsigned char>(c);
        ASSERT_TRUE(u >= 0x20 && u < 0x7F) << "byte " << int(u) << " written raw";
    }
    EXPECT_EQ(RoundTrip(recipients), recipients);
}

TEST(Json, EscapesAsDocumented)
{
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\"");
    EXPECT_EQ(JsonString("\x01\x1f\x7f"), "\"\\u0001\\u001f\\u007f\"");
    EXPECT_EQ(JsonString("J\xe9r\xf4me \x80\xff"), "\"J\\u00e9r\\u00f4me \\u0080\\u00ff\"");
    EXPECT_EQ(JsonString("/"), "\"/\"");
}

TEST(Json, ReadsWhatAPersonMightWrite)
{
    std::vector<Recipient> got;
    std::string error;
    ASSERT_TRUE(RecipientsFromJson(" { \"recipients\" : [ { \"address\" : \"a\\/b\" ,\t\"display_name\":\"\\u00E9\\u00e9\" } ] } ",
                                   &got, &error))
        << error;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].displayName, std::string("\xe9\xe9"));
    EXPECT_EQ(got[0].address, std::string("a/b"));
    EXPECT_FALSE(got[0].addressType);
    // Raw bytes from 0x80 up (an editor's UTF-8, say) are taken as they are.
    ASSERT_TRUE(RecipientsFromJson("{\"recipients\":[{\"display_name\":\"J\xc3\xa9r\xc3\xb4me\"}]}", &got, &error))
        << error;
    EXPECT_EQ(got[0].displayName, std::string("J\xc3\xa9r\xc3\xb4me"));
}

struct BadJson {
    const char* pszName;
    const char* pszJson;
    const char* pszError;  // a part of the message
};

const BadJson kBadJson[] = {
    {"Empty", "", "expected '{' at byte 1"},
    {"NotAnObject", "[]", "expected '{' at byte 1"},
    {"NoRecipients", "{}", "no \"recipients\" array"},
    {"UnknownTopKey", "{\"recipient\":[]}", "unknown key \"recipient\""},
    {"UnknownRecipientKey", "{\"recipients\":[{\"name\":\"x\"}]}", "unknown key \"name\" at byte 17"},
    {"KeyTwice", "{\"recipients\":[{\"address\":\"x\",\"address\":\"y\"}]}", "\"address\" given twice"},
    {"RecipientsTwice", "{\"recipients\":[],\"recipients\":[]}", "\"recipients\" given twice"},
    {"ZeroEscape", "{\"recipients\":[{\"address\":\"a\\u0000b\"}]}", "\\u0000"},
    {"WideEscape", "{\"recipients\":[{\"address\":\"\\u20ac\"}]}", "above \\u00FF are not single bytes at byte 28"},
    {"ShortEscape", "{\"recipients\":[{\"address\":\"\\u00e\"}]}", "four hexadecimal digits"},
    {"UnknownEscape", "{\"recipients\":[{\"address\":\"\\x41\"}]}", "unknown escape \\x"},
    {"RawControlByte", "{\"recipients\":[{\"address\":\"a\tb\"}]}", "control byte"},
    {"Unterminated", "{\"recipients\":[{\"address\":\"ab", "unterminated string"},
    {"NotAString", "{\"recipients\":[{\"address\":null}]}", "expected '\"'"},
    {"TrailingComma", "{\"recipients\":[{},]}", "expected '{'"},
    {"TextAfter", "{\"recipients\":[]} x", "text after the object at byte 19"},
};

void PrintTo(const BadJson& c, std::ostream* os)
{
    *os << c.pszJson;
}

class JsonRefuses : public testing::TestWithParam<BadJson> {};

TEST_P(JsonRefuses, WithItsReason)
{
    std::vector<Recipient> got;
    std::string error;
    EXPECT_FALSE(RecipientsFromJson(GetParam().pszJson, &got, &error));
    EXPECT_NE(error.find(GetParam().pszError), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Json, JsonRefuses, testing::ValuesIn(kBadJson),
                         [](const testing::TestParamInfo<BadJson>& info) { return std::string(info.param.pszName); });

}  // namespace
