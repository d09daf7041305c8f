// The caller-buffer protocol of the three calls that hand out text through
// it (Quote, Unquote, Format), one table: asked with no buffer, with one a
// byte too small, and with one just large enough.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "recipline.h"

namespace {

using Call = std::function<HRESULT(IRecipParser*, IRecipList*, char* buf, int32_t cb, int32_t* pcch)>;

struct BufferRow {
    const char* name;
    Call call;
    const char* expected;  // the text handed out
};

const BufferRow kBufferRows[] = {
    // a b@h -> "a b"@h
    {"Quote",
     [](IRecipParser* p, IRecipList*, char* buf, int32_t cb, int32_t* pcch) {
         return p->Quote(nullptr, 0, "a b@h", buf, cb, pcch);
     },
     "\"a b\"@h"},
    // "a@b" unquotes to the 3 bytes a@b
    {"Unquote",
     [](IRecipParser* p, IRecipList*, char* buf, int32_t cb, int32_t* pcch) {
         return p->Unquote(nullptr, 0, "\"a@b\"", buf, cb, pcch);
     },
     "a@b"},
    // one recipient a@b of type SMTP, in style 2
    {"Format",
     [](IRecipParser* p, IRecipList* list, char* buf, int32_t cb, int32_t* pcch) {
         return p->Format(list, 2, 0, buf, cb, pcch);
     },
     "a@b"},
};

class CallerBuffer : public testing::TestWithParam<BufferRow> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateIRecipParser(&m_parser), S_OK);
        ASSERT_EQ(CreateIRecipList(&m_list), S_OK);
        IRecip* recip = nullptr;
        ASSERT_EQ(CreateIRecip(&recip), S_OK);
        recip->SetProp(PR_ADDRTYPE, "SMTP");
        recip->SetProp(PR_EMAIL_ADDRESS, "a@b");
        ASSERT_EQ(m_list->Add(recip), S_OK);
        recip->Release();
    }
    void TearDown() override
    {
        if (m_list) m_list->Release();
        if (m_parser) m_parser->Release();
    }
    HRESULT Call(char* buf, int32_t cb, int32_t* pcch) { return GetParam().call(m_parser, m_list, buf, cb, pcch); }

    IRecipParser* m_parser = nullptr;
    IRecipList* m_list = nullptr;
};

TEST_P(CallerBuffer, AsksForTheSizeThenFillsTheBuffer)
{
    const std::string expected = GetParam().expected;
    const int32_t cchWanted = static_cast<int32_t>(expected.size() + 1);

    int32_t cch = 0;
    EXPECT_EQ(Call(nullptr, 0, &cch), TYPE_E_BUFFERTOOSMALL);
    EXPECT_EQ(cch, cchWanted);

    // One byte short: refused, the buffer untouched, the size told again.
    char buf[32];
    std::memset(buf, 'z', sizeof buf);
    cch = 0;
    EXPECT_EQ(Call(buf, cchWanted - 1, &cch), TYPE_E_BUFFERTOOSMALL);
    EXPECT_EQ(cch, cchWanted);
    EXPECT_EQ(buf[0], 'z');

    cch = 0;
    EXPECT_EQ(Call(buf, cchWanted, &cch), S_OK);
    EXPECT_EQ(cch, cchWanted);
    EXPECT_STREQ(buf, expected.c_str());
    EXPECT_EQ(buf[cchWanted], 'z');  // nothing written past the count
}

INSTANTIATE_TEST_SUITE_P(Calls, CallerBuffer, testing::ValuesIn(kBufferRows),
                         [](const testing::TestParamInfo<BufferRow>& info) { return std::string(info.param.name); });

}  // namespace
