// CProp's string storage: short strings are kept in the property and long
// ones in an array of their own, so every change of value between lengths
// and types, and a value taken from the property itself, must come out
// right (and, under the address sanitizer, free nothing twice or never).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Prop.h"
#include "Recip.h"

namespace {

constexpr uint32_t kTag = PR_DISPLAY_NAME;
// Around the size up to which a string stays in the property.
const size_t kLengths[] = {0, 1, 20, 38, 39, 40, 41, 100, 5000};

std::string Text(size_t n, char c)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(c + i % 23);
    return s;
}

void SetString(CProp& prop, uint32_t ulTag, const char* psz)
{
    PropValueUnion v = {};
    v.lpszA = const_cast<char*>(psz);
    ASSERT_EQ(prop.SetValue(ulTag, v), S_OK);
}

TEST(PropValue, EveryLengthAfterEveryLength)
{
    for (size_t first : kLengths) {
        for (size_t second : kLengths) {
            CProp prop;
            const std::string a = Text(first, 'a');
            const std::string b = Text(second, 'A');
            SetString(prop, kTag, a.c_str());
            EXPECT_EQ(prop.Value().lpszA, a) << first;
            SetString(prop, kTag, b.c_str());
            EXPECT_EQ(prop.Tag(), kTag);
            EXPECT_EQ(prop.Value().lpszA, b) << first << " then " << second;
            EXPECT_NE(prop.Value().lpszA, b.c_str());  // a copy, never the caller's text
        }
    }
}

TEST(PropValue, ValueTakenFromThePropertyItself)
{
    for (size_t n : kLengths) {
        const std::string text = Text(n, 'a');
        for (size_t skip : {size_t{0}, size_t{1}, n / 2}) {
            if (skip > n) continue;
            CProp prop;
            SetString(prop, kTag, text.c_str());
            ASSERT_EQ(prop.SetValue(kTag, PropValueUnion{prop.Value().lpszA + skip}), S_OK);
            EXPECT_EQ(prop.Value().lpszA, text.substr(skip)) << n << " from " << skip;
        }
    }
}

TEST(PropValue, StringsAfterOtherTypesAndBack)
{
    uint8_t bytes[] = {1, 2, 3};
    const uint16_t wide[] = {'w', 0};
    for (size_t n : kLengths) {
        const std::string text = Text(n, 'a');
        CProp prop;
        PropValueUnion v = {};
        v.bin.cb = sizeof bytes;
        v.bin.lpb = bytes;
        ASSERT_EQ(prop.SetValue(0x0FFF0102, v), S_OK);  // PT_BINARY
        SetString(prop, kTag, text.c_str());
        EXPECT_EQ(prop.Value().lpszA, text);

        v = {};
        v.lpszW = const_cast<uint16_t*>(wide);
        ASSERT_EQ(prop.SetValue(0x3001001F, v), S_OK);  // PT_UNICODE
        EXPECT_EQ(prop.Value().lpszW[0], 'w');
        SetString(prop, kTag, text.c_str());
        EXPECT_EQ(prop.Value().lpszA, text);

        v = {};
        v.l = 42;
        ASSERT_EQ(prop.SetValue(0x36000003, v), S_OK);  // PT_LONG
        EXPECT_EQ(prop.Value().l, 42);
    }
}

// A copied recipient has strings of its own, short or long, that outlive
// the original.
TEST(PropValue, CopiesOwnTheirStrings)
{
    for (size_t n : kLengths) {
        const std::string text = Text(n, 'a');
        CRecip* original = new CRecip;
        SPropValue v = {};
        v.ulPropTag = kTag;
        v.Value.lpszA = const_cast<char*>(text.c_str());
        ASSERT_EQ(original->SetProps(1, &v), S_OK);
        CRecip copy(*original);
        EXPECT_NE(copy.FindString(kTag), original->FindString(kTag));
        delete original;
        EXPECT_EQ(copy.FindString(kTag), text) << n;
    }
}

}  // namespace
