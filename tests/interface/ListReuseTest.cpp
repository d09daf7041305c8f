// A parser hands a list object it handed out before, once the host has
// released it: what the host sees must be a new list all the same (only
// the new line's recipients, style 2), and lists may outlive their parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallerBuffer.h"
#include "RecipHelpers.h"
#include "recipline.h"

namespace {

std::string Formatted(IRecipParser* parser, IRecipList* list)
{
    std::string text;
    EXPECT_EQ(
        ReadViaBuffer([&](char* b, int32_t cb, int32_t* p) { return parser->Format(list, 0, 0, b, cb, p); }, &text),
        S_OK);
    return text;
}

TEST(ParsedListReuse, AReleasedListComesBackAsNew)
{
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    IRecipList* fresh = nullptr;
    ASSERT_EQ(parser->Parse("Ann Lee <ann@host>", &fresh), S_OK);
    const std::string style2 = Formatted(parser, fresh);
    ASSERT_EQ(fresh->SetStyle(3), S_OK);
    ASSERT_NE(Formatted(parser, fresh), style2);
    fresh->Release();

    // Cases the list was left in before its release: many recipients (an
    // array of its own), style 3, and edited.
    for (const char* before :
         {"a@b, c@d, e@f, g@h, i@j, k@l, m@n, o@p, q@r, s@t, u@v, w@x, y@z, 1@2, 3@4, 5@6, 7@8", "x@y"}) {
        IRecipList* used = nullptr;
        ASSERT_EQ(parser->Parse(before, &used), S_OK);
        ASSERT_EQ(used->SetStyle(3), S_OK);
        ASSERT_EQ(used->RemoveAt(0, nullptr), S_OK);
        used->Release();
        IRecipList* next = nullptr;
        ASSERT_EQ(parser->Parse("Ann Lee <ann@host>", &next), S_OK);
        int32_t count = 0;
        ASSERT_EQ(next->GetCount(&count), S_OK);
        EXPECT_EQ(count, 1) << before;
        EXPECT_EQ(Formatted(parser, next), style2) << before;
        next->Release();
    }
    parser->Release();
}

TEST(ParsedListReuse, ListsOutliveTheirParser)
{
    IRecipParser* parser = nullptr;
    ASSERT_EQ(CreateIRecipParser(&parser), S_OK);
    std::vector<IRecipList*> lists;
    for (int i = 0; i < 4; ++i) {
        IRecipList* list = nullptr;
        ASSERT_EQ(parser->Parse("a@b, Ann <c@d>", &list), S_OK);
        lists.push_back(list);
    }
    lists[0]->Release();  // parked, freed with the parser
    parser->Release();
    for (size_t i = 1; i < lists.size(); ++i) {
        const std::vector<Recipient> recips = ReadList(lists[i]);
        ASSERT_EQ(recips.size(), 2u);
        EXPECT_EQ(recips[1].displayName.value_or("-"), "Ann");
        lists[i]->Release();  // the last one frees what the parser left
    }
}

}  // namespace
