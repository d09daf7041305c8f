// FetchTextTest.cpp: the host kit's caller-buffer fetch against a call that
// behaves as the protocol says, and against calls that do not, for each
// first buffer the hosts start with (none, the caller's own).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FetchText.h"

namespace {

// Hands out text as Format and Quote do: the size with the null when the
// buffer is too small, the text and its size when it fits. Counts calls.
struct TextCall {
    std::string text;
    int calls = 0;
    HRESULT operator()(char* buf, int32_t cb, int32_t* pcch)
    {
        ++calls;
        const int32_t need = static_cast<int32_t>(text.size()) + 1;
        *pcch = need;
        if (!buf || cb < need) return TYPE_E_BUFFERTOOSMALL;
        std::memcpy(buf, text.c_str(), static_cast<size_t>(need));
        return S_OK;
    }
};

TEST(FetchText, SizeFirstTakesTwoCallsAndAStackBufferOne)
{
    for (const std::string& text : {std::string("a@b"), std::string(5000, 'x')}) {
        TextCall sizeFirst{text};
        std::string got;
        EXPECT_TRUE(FetchText(std::ref(sizeFirst), &got).Ok());
        EXPECT_EQ(got, text);
        EXPECT_EQ(sizeFirst.calls, 2);

        TextCall local{text};
        char buf[1024];
        std::vector<char> grown;
        EXPECT_TRUE(FetchText(std::ref(local), &got, buf, int32_t(sizeof buf), &grown).Ok());
        EXPECT_EQ(got, text);
        EXPECT_EQ(local.calls, text.size() < sizeof buf ? 1 : 2);
    }
}

TEST(FetchText, AKeptBufferGrowsOnceAndServesTheNextCallAtOnce)
{
    std::vector<char> kept(4);
    TextCall call{"longer than four"};
    const char* psz = nullptr;
    size_t cch = 0;
    EXPECT_TRUE(CallWithBuffer(std::ref(call), kept.data(), int32_t(kept.size()), &kept, &psz, &cch).Ok());
    EXPECT_EQ(std::string(psz, cch), call.text);
    EXPECT_EQ(call.calls, 2);
    EXPECT_EQ(kept.size(), call.text.size() + 1);
    call.calls = 0;
    EXPECT_TRUE(CallWithBuffer(std::ref(call), kept.data(), int32_t(kept.size()), &kept, &psz, &cch).Ok());
    EXPECT_EQ(call.calls, 1);
}

TEST(FetchText, EmptyFailedAndMisreportedTexts)
{
    std::string got = "stale";
    // Unquote's empty text: S_OK into no buffer, the size unwritten.
    auto empty = [](char*, int32_t, int32_t*) { return S_OK; };
    EXPECT_TRUE(FetchText(empty, &got).Ok());
    EXPECT_EQ(got, "");
    char buf[16];
    std::vector<char> grown;
    EXPECT_TRUE(FetchText(empty, &got, buf, int32_t(sizeof buf), &grown).Ok());

    auto fails = [](char*, int32_t, int32_t*) { return E_INVALIDARG; };
    FetchResult r = FetchText(fails, &got);
    EXPECT_EQ(r.hr, E_INVALIDARG);
    EXPECT_FALSE(r.sizeMismatch);

    // A size past the buffer, or no null where the size says.
    auto tooLong = [](char* b, int32_t cb, int32_t* pcch) {
        if (!b) return *pcch = 4, TYPE_E_BUFFERTOOSMALL;
        std::memcpy(b, "abc", 4);
        *pcch = cb + 1;
        return S_OK;
    };
    r = FetchText(tooLong, &got);
    EXPECT_TRUE(r.sizeMismatch);
    EXPECT_EQ(got, "");
    auto noNull = [](char* b, int32_t, int32_t* pcch) {
        if (!b) return *pcch = 4, TYPE_E_BUFFERTOOSMALL;
        std::memcpy(b, "abcd", 4);
        *pcch = 4;
        return S_OK;
    };
    EXPECT_TRUE(FetchText(noNull, &got).sizeMismatch);
}

TEST(FetchText, ASizeThatKeepsGrowingEndsAfterThreeRetries)
{
    int calls = 0;
    auto growing = [&](char*, int32_t cb, int32_t* pcch) {
        ++calls;
        *pcch = cb + 8;
        return TYPE_E_BUFFERTOOSMALL;
    };
    std::string got;
    EXPECT_EQ(FetchText(growing, &got).hr, TYPE_E_BUFFERTOOSMALL);
    EXPECT_EQ(calls, 4);
}

}  // namespace
