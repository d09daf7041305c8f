// Properties, recipients and lists: ordering, deep copies, value types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecipList.h"

namespace {

// The value only borrows psz: the cast drops const to fit the union member and nothing is copied,
// so the text must outlive every use of the value.
SPropValue StringValue(uint32_t ulTag, const char* psz)
{
    SPropValue v = {};
    v.ulPropTag = ulTag;
    v.Value.lpszA = const_cast<char*>(psz);
    return v;
}

// The borrowed text only has to last for this call, as the recipient keeps its own copy. A failed
// ASSERT_EQ returns from this helper alone, and the calling test runs on.
void SetString(CRecip& recip, uint32_t ulTag, const char* psz)
{
    SPropValue v = StringValue(ulTag, psz);
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);
}

// A null tag array asks for every property, in the recipient's own order. The returned array
// belongs to the caller, so the tags are copied out before delete[].
std::vector<uint32_t> TagsOf(const CRecip& recip)
{
    uint32_t n = 0;
    SPropValue* values = nullptr;
    EXPECT_EQ(recip.GetProps(nullptr, &n, &values), S_OK);
    std::vector<uint32_t> tags;
    for (uint32_t i = 0; i < n; ++i) tags.push_back(values[i].ulPropTag);
    delete[] values;
    return tags;
}

std::string NameOf(const CRecip& recip)
{
    const char* psz = recip.FindString(PR_DISPLAY_NAME);
    return psz ? psz : "<none>";
}

CRecip Named(const char* psz)
{
    CRecip recip;
    SetString(recip, PR_DISPLAY_NAME, psz);
    return recip;
}

TEST(Recip, PropertiesComeBackInUnsignedTagOrder)
{
    CRecip recip;
    // Stored first though it must come back last: as a signed number 0x8001001E is negative and
    // would sort ahead of the 0x3001 tags.
    SetString(recip, 0x8001001E, "high bit");
    SetString(recip, PR_EMAIL_ADDRESS, "a@b");
    SetString(recip, PR_DISPLAY_NAME, "A");
    SetString(recip, PR_ADDRTYPE, "SMTP");
    const uint16_t wide[] = {'A', 0};
    SPropValue v = {};
    v.ulPropTag = 0x3001001F;  // same identifier, UTF-16 type
    v.Value.lpszW = const_cast<uint16_t*>(wide);
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);
    EXPECT_EQ(TagsOf(recip),
              (std::vector<uint32_t>{PR_DISPLAY_NAME, 0x3001001F, PR_ADDRTYPE, PR_EMAIL_ADDRESS, 0x8001001E}));
}

TEST(Recip, RequestedTagsMissingOnesAsErrors)
{
    CRecip recip = Named("Jane");
    // The struct declares room for one tag, so a longer array is laid over raw words: the count 2,
    // then the two tags. It is freed as the uint32_t array it was allocated as.
    SPropTagArray* tags = reinterpret_cast<SPropTagArray*>(new uint32_t[3]{2, 0x3001001E, 0x3005001E});
    uint32_t n = 0;
    SPropValue* values = nullptr;
    ASSERT_EQ(recip.GetProps(tags, &n, &values), S_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(values[0].ulPropTag, PR_DISPLAY_NAME);
    EXPECT_STREQ(values[0].Value.lpszA, "Jane");
    // A tag that is not there still takes its place in the result: the identifier 0x3005 stays and
    // the type becomes 0x000A (PT_ERROR), so 0x3005001E comes back as 0x3005000A with an error
    // code as its value.
    EXPECT_EQ(values[1].ulPropTag, 0x3005000Au);
    EXPECT_EQ(static_cast<uint32_t>(values[1].Value.err), 0x80004005u);
    delete[] values;
    delete[] reinterpret_cast<uint32_t*>(tags);
}

TEST(Recip, EmptyTagArrayIsRefusedAndEmptyRecipientGivesNothing)
{
    CRecip recip;
    SPropTagArray none = {0, {0}};
    // Both outputs start with junk, so the checks show that a refused call still resets them. The
    // pointer is never followed.
    uint32_t n = 7;
    SPropValue* values = reinterpret_cast<SPropValue*>(&n);
    EXPECT_EQ(recip.GetProps(&none, &n, &values), E_INVALIDARG);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(values, nullptr);
    // Null means all properties and succeeds even with none stored, whereas an array of zero tags
    // is an error.
    EXPECT_EQ(recip.GetProps(nullptr, &n, &values), S_OK);
    EXPECT_EQ(n, 0u);
    delete[] values;
}

TEST(Recip, StoringATagAgainReplacesItsValue)
{
    CRecip recip = Named("first");
    SetString(recip, PR_DISPLAY_NAME, "second");
    EXPECT_EQ(recip.Count(), 1u);
    EXPECT_EQ(NameOf(recip), "second");
}

TEST(Recip, CopiesAreIndependent)
{
    std::string source = "Jane";
    // On the heap so that it can be destroyed halfway: the copy must still read "Jane" once its
    // source is gone.
    auto* original = new CRecip(Named(source.c_str()));
    source = "changed";  // the recipient kept its own copy
    CRecip copy(*original);
    SetString(*original, PR_DISPLAY_NAME, "Other");
    EXPECT_EQ(NameOf(copy), "Jane");
    delete original;
    EXPECT_EQ(NameOf(copy), "Jane");
    CRecip assigned;
    assigned = copy;
    EXPECT_EQ(NameOf(assigned), "Jane");
}

TEST(Recip, ValueTypesAreStoredByType)
{
    CRecip recip;
    SPropValue v = {};
    v.ulPropTag = 0x36000003;  // PT_LONG
    v.Value.l = -123456;
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);

    const uint16_t wide[] = {'J', 0x00E9, 0};
    v = {};
    v.ulPropTag = 0x3001001F;  // PT_UNICODE
    v.Value.lpszW = const_cast<uint16_t*>(wide);
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);

    uint8_t bytes[] = {0, 1, 2, 255};
    v = {};
    v.ulPropTag = 0x0FFF0102;  // PT_BINARY
    v.Value.bin.cb = sizeof bytes;
    v.Value.bin.lpb = bytes;
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);
    // Changed after storing: the 0 expected below for the first byte shows that the bytes were
    // copied and not pointed to.
    bytes[0] = 9;

    // Any non-null pointer will do here, since the value is dropped: pv must read back as null.
    int guid = 0;
    v = {};
    v.ulPropTag = 0x00010048;  // PT_CLSID keeps only its tag
    v.Value.pv = &guid;
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);
    // v still carries the pointer to guid. The type 0x101E is the string type 0x001E with the
    // multi-value flag 0x1000.
    v.ulPropTag = 0x0002101E;  // a multi-valued string, likewise
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);

    EXPECT_EQ(recip.Find(0x36000003)->Value().l, -123456);
    const uint16_t* stored = recip.Find(0x3001001F)->Value().lpszW;
    ASSERT_NE(stored, wide);
    // sizeof wide is 6 bytes, so the terminating zero is compared as well.
    EXPECT_EQ(std::memcmp(stored, wide, sizeof wide), 0);
    // stored and bin.lpb are compared again after the next SetProps adds a name, so that call must
    // leave these buffers where they are.
    const SBinary& bin = recip.Find(0x0FFF0102)->Value().bin;
    ASSERT_EQ(bin.cb, 4u);
    EXPECT_EQ(bin.lpb[0], 0);
    EXPECT_EQ(bin.lpb[3], 255);
    EXPECT_EQ(recip.Find(0x00010048)->Value().pv, nullptr);
    EXPECT_EQ(recip.Find(0x0002101E)->Value().pv, nullptr);

    const std::string longName(60, 'n');  // past a property's own room
    v = {};
    v.ulPropTag = PR_DISPLAY_NAME;
    v.Value.lpszA = const_cast<char*>(longName.c_str());
    ASSERT_EQ(recip.SetProps(1, &v), S_OK);

    CRecip copy(recip);  // every type survives a deep copy
    EXPECT_NE(copy.Find(0x0FFF0102)->Value().bin.lpb, bin.lpb);
    EXPECT_EQ(copy.Find(0x0FFF0102)->Value().bin.lpb[3], 255);
    EXPECT_EQ(copy.Find(0x36000003)->Value().l, -123456);
    ASSERT_NE(copy.Find(0x3001001F)->Value().lpszW, stored);
    EXPECT_EQ(std::memcmp(copy.Find(0x3001001F)->Value().lpszW, wide, sizeof wide), 0);
    EXPECT_EQ(copy.Find(0x00010048)->Value().pv, nullptr);
    EXPECT_EQ(copy.Find(0x0002101E)->Value().pv, nullptr);
    EXPECT_NE(copy.FindString(PR_DISPLAY_NAME), recip.FindString(PR_DISPLAY_NAME));
    EXPECT_EQ(copy.FindString(PR_DISPLAY_NAME), longName);
    EXPECT_EQ(copy.Count(), recip.Count());
}

std::vector<std::string> NamesOf(const CRecipList& list)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.Count(); ++i) names.push_back(NameOf(list.At(i)));
    return names;
}

TEST(RecipList, NewListIsEmptyWithStyle2)
{
    CRecipList list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Style(), 2);
}

TEST(RecipList, AddRemoveKeepOrder)
{
    CRecipList list;
    for (const char* name : {"A", "B", "C"}) ASSERT_EQ(list.Add(Named(name)), S_OK);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(list.RemoveAt(1, nullptr), S_OK);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"A", "C"}));
    // With an out pointer the removed recipient is handed over and the caller deletes it; with
    // null, as above, nothing comes back.
    CRecip* removed = nullptr;
    ASSERT_EQ(list.RemoveAt(0, &removed), S_OK);
    EXPECT_EQ(NameOf(*removed), "A");
    delete removed;
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"C"}));
}

// With one recipient only index 0 is valid. SetAt at the count does not append, and both refusals
// leave the list as it was.
TEST(RecipList, IndexAtCountIsRefused)
{
    CRecipList list;
    ASSERT_EQ(list.Add(Named("A")), S_OK);
    EXPECT_EQ(list.RemoveAt(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(list.SetAt(1, Named("B")), E_INVALIDARG);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"A"}));
}

TEST(RecipList, SetAtReplacesEveryProperty)
{
    CRecipList list;
    CRecip target = Named("Old");
    SetString(target, PR_EMAIL_ADDRESS, "old@host");
    ASSERT_EQ(list.Add(target), S_OK);
    // The source has neither name nor address, so both must vanish from the target: SetAt replaces
    // and does not merge. The later change to "EX" must not reach the list's copy.
    CRecip source;
    SetString(source, PR_ADDRTYPE, "SMTP");
    ASSERT_EQ(list.SetAt(0, source), S_OK);
    SetString(source, PR_ADDRTYPE, "EX");
    EXPECT_EQ(list.At(0).FindString(PR_DISPLAY_NAME), nullptr);
    EXPECT_EQ(list.At(0).FindString(PR_EMAIL_ADDRESS), nullptr);
    EXPECT_STREQ(list.At(0).FindString(PR_ADDRTYPE), "SMTP");
}

TEST(RecipList, CopyHasStyle2AndIndependentRecipients)
{
    CRecipList list;
    // A style other than 2 shows that the copy starts afresh and does not take over its source's
    // style.
    list.SetStyle(3);
    for (const char* name : {"A", "B"}) ASSERT_EQ(list.Add(Named(name)), S_OK);
    CRecipList copy(list);
    EXPECT_EQ(copy.Style(), 2);
    EXPECT_EQ(NamesOf(copy), NamesOf(list));
    EXPECT_NE(&copy.At(0), &list.At(0));
}

}  // namespace

namespace {

// Every mix of reads by index and edits finds the right recipient.
TEST(RecipList, IndexWalksStayRightAcrossEdits)
{
    CRecipList list;
    std::vector<std::string> want;
    for (int i = 0; i < 40; ++i) {
        want.push_back("r" + std::to_string(i));
        ASSERT_EQ(list.Add(Named(want.back().c_str())), S_OK);
    }
    // Reads forwards, backwards and in jumps. The list must keep at least 31 names for index 30;
    // 39 % size gives the last index at 40 names and 0 at 39.
    auto check = [&] {
        for (uint32_t i = 0; i < want.size(); ++i) ASSERT_EQ(NameOf(list.At(i)), want[i]) << i;
        for (uint32_t i = static_cast<uint32_t>(want.size()); i-- > 0;) ASSERT_EQ(NameOf(list.At(i)), want[i]) << i;
        for (uint32_t i : {7u, 30u, 2u, 39u % static_cast<uint32_t>(want.size()), 0u}) {
            ASSERT_EQ(NameOf(list.At(i)), want[i]) << i;
        }
    };
    check();
    // Reads past the place of the coming removal: a position remembered from index 20 would be one
    // off afterwards, as that recipient moves to 19.
    NameOf(list.At(20));
    ASSERT_EQ(list.RemoveAt(10, nullptr), S_OK);
    want.erase(want.begin() + 10);
    check();
    NameOf(list.At(5));
    ASSERT_EQ(list.Add(Named("tail")), S_OK);
    want.push_back("tail");
    ASSERT_EQ(list.SetAt(6, Named("six")), S_OK);
    want[6] = "six";
    check();
    NameOf(list.At(3));
    // The sequence holds owning pointers and erase drops only the pointer, so the recipient is
    // deleted first. No read by index may come between the two steps.
    delete list.Recipients().front();  // the parser edits the sequence directly
    list.Recipients().erase(list.Recipients().begin());
    want.erase(want.begin());
    check();
}

}  // namespace
