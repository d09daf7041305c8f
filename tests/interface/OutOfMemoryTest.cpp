// Every allocation of an operation fails in turn: the result is the one the
// host is promised and the objects are as they were (asan checks leaks).
#include <gtest/gtest.h>

#include "FailingAlloc.h"
#include "RecipHelpers.h"
#include "recipline.h"

namespace {

// Runs the list and recipient calls and the two factories while allocations fail, checking both
// the result code and what the objects then hold. Each sweep test builds its own Fixture and gives
// failalloc::Sweep two lambdas, the operation and the checks, which share hr and any output
// pointer by reference. Add, SetAt, GetProp and SetProp must report E_OUTOFMEMORY. GetAt and the
// factories must return S_OK with a null pointer, so their callers have to test the pointer.
struct Fixture {
    IRecipList* list = nullptr;
    IRecip* recip = nullptr;
    // Runs before a test starts its sweep, so these allocations are not among those made to fail.
    Fixture()
    {
        CreateIRecipList(&list);
        for (const char* name : {"Ann", "Bob"}) {
            IRecip* r = nullptr;
            CreateIRecip(&r);
            r->SetProp(PR_DISPLAY_NAME, name);
            r->SetProp(PR_EMAIL_ADDRESS, "a@host");
            list->Add(r);
            r->Release();
        }
        CreateIRecip(&recip);
        recip->SetProp(PR_DISPLAY_NAME, "New");
        // No PR_EMAIL_ADDRESS is set here; the SetProp test relies on reading it as nullopt.
        recip->SetProp(PR_ADDRTYPE, "SMTP");
    }
    ~Fixture()
    {
        list->Release();
        recip->Release();
    }
};

// The constructor gives Ann and Bob only a name and an e-mail address, so the middle value is
// nullopt, not an empty string.
const std::vector<Recipient> kBefore = {{"Ann", std::nullopt, "a@host"}, {"Bob", std::nullopt, "a@host"}};

TEST(OutOfMemory, AddLeavesTheListAsItWas)
{
    Fixture f;
    HRESULT hr = S_OK;
    size_t points = failalloc::Sweep([&] { hr = f.list->Add(f.recip); },
                                     [&](size_t n, bool fired) {
                                         // A run without a failure really adds the recipient, so
                                         // kBefore no longer holds; its result is checked after
                                         // the sweep.
                                         if (!fired) return;
                                         EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                         EXPECT_EQ(ReadList(f.list), kBefore) << n;
                                     });
    // With zero points no allocation would have failed, and the checks above would have passed
    // without testing anything.
    EXPECT_GT(points, 0u);
    EXPECT_EQ(hr, S_OK);
}

TEST(OutOfMemory, SetAtLeavesTheRecipientAsItWas)
{
    Fixture f;
    HRESULT hr = S_OK;
    // Index 1 is Bob. A partial overwrite would show, for example as "New" together with Bob's
    // "a@host".
    size_t points = failalloc::Sweep([&] { hr = f.list->SetAt(1, f.recip); },
                                     [&](size_t n, bool fired) {
                                         if (!fired) return;
                                         EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                         EXPECT_EQ(ReadList(f.list), kBefore) << n;
                                     });
    EXPECT_GT(points, 0u);
    EXPECT_EQ(hr, S_OK);
}

TEST(OutOfMemory, GetAtHandsOutNullWithSuccess)
{
    Fixture f;
    HRESULT hr = S_OK;
    IRecip* out = nullptr;
    size_t points = failalloc::Sweep([&] { hr = f.list->GetAt(0, &out); },
                                     [&](size_t n, bool fired) {
                                         EXPECT_EQ(hr, S_OK) << n;
                                         if (fired) {
                                             EXPECT_EQ(out, nullptr) << n;
                                         }
                                         // A run that succeeds hands out a reference, which would
                                         // leak once the next run overwrites out.
                                         if (out) out->Release();
                                         // Cleared so that a pointer already released cannot pass
                                         // for the next run's result and be released twice.
                                         out = nullptr;
                                     });
    EXPECT_GT(points, 0u);
    EXPECT_EQ(ReadList(f.list), kBefore);
}

TEST(OutOfMemory, GetPropReportsOutOfMemory)
{
    Fixture f;
    HRESULT hr = S_OK;
    char* psz = nullptr;
    size_t points = failalloc::Sweep([&] { hr = f.recip->GetProp(PR_DISPLAY_NAME, &psz); },
                                     [&](size_t n, bool fired) {
                                         if (fired) {
                                             EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                             EXPECT_EQ(psz, nullptr) << n;
                                         }
                                         // Called after every run, so it also gets the null
                                         // pointer that a failed GetProp leaves.
                                         f.recip->FreeBuffer(psz);
                                         psz = nullptr;
                                     });
    EXPECT_GT(points, 0u);
}

TEST(OutOfMemory, SetPropReportsOutOfMemory)
{
    Fixture f;
    HRESULT hr = S_OK;
    size_t points = failalloc::Sweep([&] { hr = f.recip->SetProp(PR_EMAIL_ADDRESS, "new@host"); },
                                     [&](size_t n, bool fired) {
                                         if (!fired) return;
                                         EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                         EXPECT_EQ(ReadProp(f.recip, PR_EMAIL_ADDRESS), std::nullopt) << n;
                                     });
    EXPECT_GT(points, 0u);
    EXPECT_EQ(ReadProp(f.recip, PR_EMAIL_ADDRESS), "new@host");
    // Setting one property must leave the others alone.
    EXPECT_EQ(ReadProp(f.recip, PR_DISPLAY_NAME), "New");
}

TEST(OutOfMemory, FactoriesHandOutNullWithSuccess)
{
    failalloc::FailAt(1);
    // Starts as a non-null value that is never dereferenced, so a null afterwards proves that the
    // factory wrote it.
    IRecip* recip = reinterpret_cast<IRecip*>(1);
    EXPECT_EQ(CreateIRecip(&recip), S_OK);
    EXPECT_EQ(recip, nullptr);
    failalloc::FailAt(1);
    IRecipList* list = reinterpret_cast<IRecipList*>(1);
    EXPECT_EQ(CreateIRecipList(&list), S_OK);
    EXPECT_EQ(list, nullptr);
    // Leaves no failure armed for tests that run later in the same process.
    failalloc::FailAt(0);
}

}  // namespace
