// RecipientStoreTest.cpp: the compact store gives back every recipient as
// it was given, properties not set apart from empty ones, across blocks
// and with values larger than a block; the JSON reader that fills a store
// reads what the one that fills a vector reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Json.h"
#include "RecipientStore.h"

namespace {

bool Same(const Recipient& a, const Recipient& b)
{
    return a.displayName == b.displayName && a.addressType == b.addressType && a.address == b.address;
}

TEST(RecipientStore, GivesBackEveryRecipientInOrder)
{
    std::vector<Recipient> given = {
        {},
        {std::string(), std::string(), std::string()},
        {std::string("Ann"), std::string("SMTP"), std::string("a@x")},
        {std::nullopt, std::string("EX"), std::string(std::string("z\0y", 3))},
        {std::string(200000, 'n'), std::nullopt, std::string(127, 'a')},  // over a block; a length of one byte's end
        {std::string(128, 'b'), std::string(16383, 'c'), std::string(16384, 'd')},
    };
    for (int i = 0; i < 50000; ++i)
        given.push_back({std::nullopt, std::string("SMTP"), "r" + std::to_string(i) + "@x"});
    RecipientStore store;
    for (const Recipient& r : given) store.Add(r);
    ASSERT_EQ(store.Size(), given.size());
    RecipientStore::Reader reader(store);
    Recipient r;
    for (size_t i = 0; i < given.size(); ++i) {
        ASSERT_TRUE(reader.Next(&r)) << i;
        ASSERT_TRUE(Same(r, given[i])) << i;
    }
    EXPECT_FALSE(reader.Next(&r));
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_FALSE(RecipientStore::Reader(store).Next(&r));
}

TEST(RecipientStore, JsonIntoAStoreReadsAsIntoAVector)
{
    for (const std::string json :
         {"{\"recipients\":[]}", "{\"field\":\"To\",\"recipients\":[{\"address\":\"a@b\"},{},{\"display_name\":\"\"}]}",
          "{\"recipients\":[{\"address\":\"a@b\"},{\"address\":1}]}", "{\"recipients\":[{\"address\":\"a@b\"}]} x"}) {
        JsonRecord inVector, inStore;
        RecipientStore store;
        std::string errorVector, errorStore;
        const bool okVector = RecordFromJson(json, &inVector, &errorVector);
        ASSERT_EQ(RecordFromJson(json, &inStore, &store, &errorStore), okVector) << json;
        EXPECT_EQ(errorStore, errorVector) << json;
        if (!okVector) continue;
        EXPECT_EQ(inStore.field, inVector.field);
        EXPECT_TRUE(inStore.recipients.empty());
        ASSERT_EQ(store.Size(), inVector.recipients.size()) << json;
        RecipientStore::Reader reader(store);
        Recipient r;
        for (const Recipient& want : inVector.recipients) {
            ASSERT_TRUE(reader.Next(&r));
            EXPECT_TRUE(Same(r, want)) << json;
        }
    }
}

}  // namespace
