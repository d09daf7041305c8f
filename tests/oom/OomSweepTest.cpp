// Every interface operation, over inputs of every kind, with the N-th
// allocation failing for N = 1, 2, ... until the operation completes. At
// every N the result is the one the host is promised (E_OUTOFMEMORY, or a
// null object with S_OK for an operation that hands one out), no exception
// escapes, and the objects passed in are as they were. Under the asan build
// LeakSanitizer checks at exit that no failure point leaked.
//
// The closing summary lists how many failure points each operation had.
// Every operation's cases are here, as rows of its sweep: one table for
// the whole interface.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FailingAlloc.h"
#include "RecipHelpers.h"
#include "recipline.h"

namespace {

// Failure points per operation, over all its rows.
struct Tally {
    // Each call of Record counts as one row, so a test that records inside a loop adds several
    // rows for one operation.
    size_t rows = 0;
    size_t points = 0;
    // The largest count of a single row, kept beside the total because many small rows can add up
    // to more than one deep one.
    size_t most = 0;
};
// The map is made at the first call, so it does not depend on the order in which globals are set
// up. Its keys are sorted, which puts the summary in name order.
std::map<std::string, Tally>& Tallies()
{
    static std::map<std::string, Tally> tallies;
    return tallies;
}

// Adds one row to an operation's tally, making the entry at first use. Rows of 3 and then 5 points
// give rows 2, points 8, most 5. A row of 0 points still counts, so operations that need no memory
// are listed as well.
void Record(const std::string& op, size_t points)
{
    Tally& t = Tallies()[op];
    ++t.rows;
    t.points += points;
    if (points > t.most) t.most = points;
}

// A global environment is torn down after the last test has run, when the tallies are complete;
// printing from a single test would miss the rows of those after it.
class SummaryPrinter : public testing::Environment {
public:
    void TearDown() override
    {
        std::printf("\nfailure points per operation (rows, total, most in one row):\n");
        for (const auto& [op, t] : Tallies())
            std::printf("  %-22s %4zu rows %8zu points %6zu most\n", op.c_str(), t.rows, t.points, t.most);
    }
};
// Initialising this global registers the printer before main starts the tests. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
const testing::Environment* const g_summary = testing::AddGlobalTestEnvironment(new SummaryPrinter);

// Preset in a count before a call. It is far larger than the length of any result here, so finding
// it afterwards means that the call did not write the count.
const int32_t kUntouched = 0x5EED5EED;

// Sets just the properties that have a value, so an absent one stays distinct from an empty
// string. The results are not checked and the new object is used at once, so call this only while
// no failure is armed. The caller holds the one reference and releases it.
IRecip* MakeRecip(const Recipient& r)
{
    IRecip* recip = nullptr;
    CreateIRecip(&recip);
    if (r.displayName) recip->SetProp(PR_DISPLAY_NAME, r.displayName->c_str());
    if (r.addressType) recip->SetProp(PR_ADDRTYPE, r.addressType->c_str());
    if (r.address) recip->SetProp(PR_EMAIL_ADDRESS, r.address->c_str());
    return recip;
}

// Builds the list through the public interface, again with no failure armed. The caller releases
// the list.
IRecipList* MakeList(const std::vector<Recipient>& recips)
{
    IRecipList* list = nullptr;
    CreateIRecipList(&list);
    for (const Recipient& r : recips) {
        IRecip* recip = MakeRecip(r);
        list->Add(recip);
        // The list has a recipient of its own from Add, so this reference is dropped here and the
        // tests need to release nothing but the list.
        recip->Release();
    }
    return list;
}

// The middle entry has no name and the last has nothing but a name. Index 1 is the one that SetAt
// replaces and RemoveAt takes out, so both work on a recipient with a property missing.
const std::vector<Recipient> kThree = {{"Jane Doe", "SMTP", "jane@corp"},
                                       {std::nullopt, "EX", "/o=Org/ou=Site/cn=Recipients/cn=jdoe"},
                                       {"Bob", std::nullopt, std::nullopt}};
// Two recipients without a type, and one with a name and type but no
// address: the shapes a host builds by hand.
const std::vector<Recipient> kTwoUntyped = {{"Ann", std::nullopt, "a@host"}, {"Bob", std::nullopt, "a@host"}};
const Recipient kNoAddress = {"New", "SMTP", std::nullopt};

// --- factories, IRecip, IRecipList ------------------------------------------

TEST(OomFactories, HandOutNullWithSuccess)
{
    // The three factories differ in pointer type, so each is wrapped in lambdas that take void
    // pointers. The lambdas capture nothing and therefore convert to plain function pointers.
    struct Factory {
        const char* name;
        HRESULT (*create)(void** pp);
        void (*release)(void* p);
    };
    const Factory factories[] = {
        {"CreateIRecip", [](void** pp) { return CreateIRecip(reinterpret_cast<IRecip**>(pp)); },
         [](void* p) { static_cast<IRecip*>(p)->Release(); }},
        {"CreateIRecipList", [](void** pp) { return CreateIRecipList(reinterpret_cast<IRecipList**>(pp)); },
         [](void* p) { static_cast<IRecipList*>(p)->Release(); }},
        {"CreateIRecipParser", [](void** pp) { return CreateIRecipParser(reinterpret_cast<IRecipParser**>(pp)); },
         [](void* p) { static_cast<IRecipParser*>(p)->Release(); }},
    };
    for (const Factory& f : factories) {
        HRESULT hr = E_FAIL;
        void* out = nullptr;
        // The pointer is set to 1 before every run, so a null found after a failure was written by
        // the factory and is not left over from the run before.
        const size_t points = failalloc::Sweep([&] { out = reinterpret_cast<void*>(1), hr = f.create(&out); },
                                               [&](size_t n, bool fired) {
                                                   EXPECT_EQ(hr, S_OK) << f.name << " at " << n;
                                                   if (fired) {
                                                       EXPECT_EQ(out, nullptr) << f.name << " at " << n;
                                                   }
                                                   if (out) f.release(out);
                                               });
        // The object itself has to be allocated, so a sweep without a single failure point would
        // mean that the failing allocator was not reached.
        EXPECT_GE(points, 1u) << f.name;
        Record(f.name, points);
    }
}

TEST(OomRecip, GetPropFailsCleanly)
{
    const std::string kLong(5000, 'n');
    // Neither recipient has an address, so that tag takes the S_FALSE path; the long name makes
    // the copy handed out a large one.
    for (const Recipient& start : {Recipient{kLong, "SMTP", std::nullopt}, kNoAddress}) {
        IRecip* recip = MakeRecip(start);
        for (uint32_t tag : {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS, 0x3004001Eu}) {
            // Read before the sweep, with no failure armed, as the reference for the run that
            // completes.
            const std::optional<std::string> want = ReadProp(recip, tag);
            const HRESULT wantHr = want ? S_OK : S_FALSE;
            HRESULT hr = S_OK;
            char* psz = reinterpret_cast<char*>(1);
            const size_t points = failalloc::Sweep([&] { hr = recip->GetProp(tag, &psz); },
                                                   [&](size_t n, bool fired) {
                                                       if (fired) {
                                                           EXPECT_EQ(hr, E_OUTOFMEMORY)
                                                               << std::hex << tag << " at " << n;
                                                           EXPECT_EQ(psz, nullptr) << n;
                                                       } else {
                                                           EXPECT_EQ(hr, wantHr);
                                                       }
                                                       // Called after failed runs too, where the pointer is
                                                       // null, so FreeBuffer has to accept null. Resetting
                                                       // the pointer keeps a buffer from being freed again
                                                       // after the next run.
                                                       recip->FreeBuffer(psz);
                                                       psz = nullptr;
                                                   });
            Record("IRecip::GetProp", points);
            if (want) {
                EXPECT_GE(points, 1u) << std::hex << tag;  // the copy handed out
            }
            EXPECT_EQ(ReadRecipient(recip), start);
        }
        recip->Release();
    }
}

TEST(OomRecip, SetPropLeavesTheOldValue)
{
    // The default start has a name and a type but no address. Setting the address therefore adds a
    // property, while setting either of the others replaces one.
    struct Row {
        uint32_t tag;
        std::string value;
        Recipient start = {"Old Name", "SMTP", std::nullopt};
    };
    const Row rows[] = {{PR_EMAIL_ADDRESS, "new@host"},        {PR_DISPLAY_NAME, "Replaced Name"},
                        {PR_ADDRTYPE, std::string(3000, 'T')}, {PR_DISPLAY_NAME, ""},
                        {0x3004001Eu, "not served"},           {PR_EMAIL_ADDRESS, "new@host", kNoAddress}};
    for (const Row& row : rows) {
        IRecip* recip = MakeRecip(row.start);
        const Recipient before = ReadRecipient(recip);
        HRESULT hr = S_OK;
        const size_t points = failalloc::Sweep([&] { hr = recip->SetProp(row.tag, row.value.c_str()); },
                                               [&](size_t n, bool fired) {
                                                   // The run that completes does change the recipient,
                                                   // so it is judged after the sweep instead of against
                                                   // the old state.
                                                   if (!fired) return;
                                                   EXPECT_EQ(hr, E_OUTOFMEMORY) << n;
                                                   // This is also what lets one recipient serve the
                                                   // whole sweep: each failed run leaves the starting
                                                   // state for the next one.
                                                   EXPECT_EQ(ReadRecipient(recip), before) << n;
                                               });
        Record("IRecip::SetProp", points);
        // A tag that is not served is turned down with S_FALSE before any memory is asked for,
        // hence no failure points at all.
        if (row.tag == 0x3004001Eu) {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_EQ(points, 0u);
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(ReadProp(recip, row.tag), row.value);
            // The other properties are as they were. A recipient keeps up
            // to three properties in itself, and a property a short string:
            // only a long value needs memory of its own.
            Recipient want = before;
            // Picks the one field the row changes, so that the comparison below covers the other
            // two as well. The last branch can only mean the address, since the unserved tag was
            // dealt with above.
            std::optional<std::string>& set = row.tag == PR_DISPLAY_NAME ? want.displayName
                                              : row.tag == PR_ADDRTYPE   ? want.addressType
                                                                         : want.address;
            // Of these rows only the 3000-character type is this long. The others have at most 13
            // characters and may complete with no failure point.
            if (row.value.size() >= 40) {
                EXPECT_GE(points, 1u);
            }
            set = row.value;
            EXPECT_EQ(ReadRecipient(recip), want);
        }
        recip->Release();
    }
}

// Operations that only read or release need no memory at all.
TEST(OomRecip, FreeBufferReleaseGetCountSetStyleNeverAllocate)
{
    IRecip* recip = MakeRecip(kThree[0]);
    char* psz = nullptr;
    ASSERT_EQ(recip->GetProp(PR_DISPLAY_NAME, &psz), S_OK);
    IRecipList* list = MakeList(kThree);
    int32_t count = 0;

    // Everything that needs memory, the buffer from GetProp included, was made above. From here on
    // the very first allocation would fail and set the flag.
    failalloc::FailAt(1);
    EXPECT_EQ(recip->FreeBuffer(psz), S_OK);
    EXPECT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(list->SetStyle(3), S_OK);
    recip->Release();
    list->Release();
    // Taken while the failure is still armed but tested only after it is disarmed, so that a
    // failed expectation can build its message with a working allocator.
    const bool fired = failalloc::Fired();
    failalloc::FailAt(0);
    EXPECT_FALSE(fired);
    EXPECT_EQ(count, 3);
    // Recorded with zero points so that the summary shows these operations as covered.
    for (const char* op : {"IRecip::FreeBuffer", "IRecip::Release", "IRecipList::GetCount", "IRecipList::SetStyle",
                           "IRecipList::Release"})
        Record(op, 0);
}

TEST(OomList, AddAndSetAtLeaveTheListAsItWas)
{
    struct Row {
        std::vector<Recipient> before;
        Recipient added;
    };
    // SetAt puts the added recipient over index 1. In the second row that replaces Bob, who has an
    // address and no type, with one that has a type and no address, so one property must appear
    // and another must go.
    const Row rows[] = {{kThree, {"New One", "X400", "c=US;a=ADMD;p=Org;s=New;"}}, {kTwoUntyped, kNoAddress}};
    for (const Row& row : rows)
        for (const char* op : {"IRecipList::Add", "IRecipList::SetAt"}) {
            const Recipient& added = row.added;
            const std::vector<Recipient>& before = row.before;
            const bool bAdd = std::strcmp(op, "IRecipList::Add") == 0;
            IRecipList* list = MakeList(before);
            IRecip* recip = MakeRecip(added);
            HRESULT hr = S_OK;
            // A failed run must leave the list unchanged, so the same list is used again for the
            // next failure point. Only the completing run takes effect, which is why the expected
            // list below holds the new recipient just once.
            const size_t points = failalloc::Sweep([&] { hr = bAdd ? list->Add(recip) : list->SetAt(1, recip); },
                                                   [&](size_t n, bool fired) {
                                                       // Checked on every run, the completing one included:
                                                       // the recipient passed in is read by the operation
                                                       // and never altered.
                                                       EXPECT_EQ(ReadRecipient(recip), added) << n;
                                                       if (!fired) return;
                                                       EXPECT_EQ(hr, E_OUTOFMEMORY) << op << " at " << n;
                                                       EXPECT_EQ(ReadList(list), before) << op << " at " << n;
                                                   });
            EXPECT_EQ(hr, S_OK);
            // Add makes a recipient; SetAt copies short values into the
            // recipient's own room, which may need no memory at all.
            if (bAdd) {
                EXPECT_GE(points, 1u);
            }
            Record(op, points);
            std::vector<Recipient> want = before;
            if (bAdd) {
                want.push_back(added);
            } else {
                want[1] = added;
            }
            EXPECT_EQ(ReadList(list), want);
            list->Release();
            recip->Release();
        }
}

TEST(OomList, GetAtHandsOutNullOrACopy)
{
    for (const std::vector<Recipient>& recips : {kThree, kTwoUntyped}) {
        IRecipList* list = MakeList(recips);
        for (int32_t i = 0; i < static_cast<int32_t>(recips.size()); ++i) {
            HRESULT hr = S_OK;
            IRecip* out = nullptr;
            const size_t points =
                failalloc::Sweep([&] { out = reinterpret_cast<IRecip*>(1), hr = list->GetAt(i, &out); },
                                 [&](size_t n, bool fired) {
                                     // Success is reported even when no object could be made. The
                                     // null pointer is the caller's only sign of the failure.
                                     EXPECT_EQ(hr, S_OK) << n;
                                     if (fired) {
                                         EXPECT_EQ(out, nullptr) << n;
                                     }
                                     if (out) {
                                         EXPECT_EQ(ReadRecipient(out), recips[i]) << n;
                                         out->Release();
                                     }
                                 });
            EXPECT_GE(points, 1u);
            Record("IRecipList::GetAt", points);
        }
        // Compared after all indexes have been swept, so a change made by handing out any of the
        // copies would show here.
        EXPECT_EQ(ReadList(list), recips);
        list->Release();
    }
}

TEST(OomList, RemoveAtAlwaysRemoves)
{
    for (bool bWantOut : {true, false}) {
        HRESULT hr = S_OK;
        IRecipList* list = nullptr;
        IRecip* out = nullptr;
        // Each run needs a fresh list, so the sweep is written out here.
        size_t n = 1;
        // Runs until an attempt ends without its failure being reached. If allocations 1 and 2
        // fail and the run with n = 3 completes, the loop stops at 3 and n - 1 = 2 points are
        // recorded.
        for (;; ++n) {
            list = MakeList(kThree);
            out = reinterpret_cast<IRecip*>(1);
            failalloc::FailAt(n);
            hr = list->RemoveAt(1, bWantOut ? &out : nullptr);
            const bool fired = failalloc::Fired();
            // Disarmed before the checks, because ReadList needs memory of its own.
            failalloc::FailAt(0);
            EXPECT_EQ(hr, S_OK) << n;
            // The removal holds even when the failure struck: the recipient is gone from the list
            // although it could not be handed out.
            EXPECT_EQ(ReadList(list), (std::vector<Recipient>{kThree[0], kThree[2]})) << n;
            if (bWantOut) {
                if (fired) {
                    EXPECT_EQ(out, nullptr) << n;
                }
                if (out) {
                    EXPECT_EQ(ReadRecipient(out), kThree[1]);
                    out->Release();
                }
            }
            // Released before the loop is left, so the list of the completing run is freed like
            // the others.
            list->Release();
            if (!fired) break;
        }
        Record(bWantOut ? "IRecipList::RemoveAt" : "IRecipList::RemoveAt(null)", n - 1);
    }
}

// --- IRecipParser -------------------------------------------------------------

class OomParser : public testing::Test {
protected:
    // Each test has one parser, used for the reference call and for every run of the sweep.
    // Whatever it keeps between calls must therefore still be usable after a failed one.
    void SetUp() override { ASSERT_EQ(CreateIRecipParser(&parser), S_OK); }
    void TearDown() override { parser->Release(); }
    IRecipParser* parser = nullptr;
};

// A buffer call under the sweep: at every failure point E_OUTOFMEMORY with
// buf and *pcch untouched; the run that completes gives the reference.
template <typename Call>
size_t SweepBufferCall(const Call& call, HRESULT wantHr, const std::string& want, const std::string& label)
{
    // Larger than the reference text by 64 bytes, so running out of room is never the reason for a
    // failure here.
    std::vector<char> buf(want.size() + 64);
    HRESULT hr = S_OK;
    int32_t cch = kUntouched;
    const size_t points = failalloc::Sweep(
        [&] {
            // Filled anew on each run, so text from an earlier run cannot pass for the result of
            // this one.
            std::fill(buf.begin(), buf.end(), '\x5A');
            cch = kUntouched;
            hr = call(buf.data(), static_cast<int32_t>(buf.size()), &cch);
        },
        [&](size_t n, bool fired) {
            if (fired) {
                EXPECT_EQ(hr, E_OUTOFMEMORY) << label << " at " << n;
                EXPECT_EQ(cch, kUntouched) << label << " at " << n;
                // The result starts at the first byte, so this is where a write would show first.
                EXPECT_EQ(buf[0], '\x5A') << label << " at " << n;
            } else {
                EXPECT_EQ(hr, wantHr) << label;
                // If the count was not written, the buffer may still hold nothing but fill,
                // without a terminator for std::string to stop at.
                if (hr == S_OK && cch != kUntouched) {
                    EXPECT_EQ(std::string(buf.data()), want) << label;
                }
            }
        });
    return points;
}

// The name becomes part of the test's name, so it has to be unique in its table and made of
// letters, digits and underscores.
struct ParseRow {
    const char* name;
    std::string text;
};

const ParseRow kParseRows[] = {
    {"empty", ""},
    {"blanks", "   \t "},
    {"internet", "John Smith <jsmith@host>, bob@host"},
    {"quoted_name", "\"Smith, John\" <js@host>, bob@host"},
    {"comment_name", "js@host (John Smith)"},
    {"type_prefix", "SMTP:jsmith@host"},
    {"angle_only", "SMTP:<foo>"},
    {"x400", "X400:c=US;a=ADMD;p=Org;s=Smith;"},
    {"exchange", "EX:/o=Org/ou=Site/cn=Recipients/cn=js"},
    {"msmail", "NET/PO/JSMITH"},
    {"ccmail", "#jsmith at hq"},
    {"notes", "CN=John Smith/OU=Sales/O=Acme@AcmeDomain"},
    {"groupwise", "John Smith <john.po.domain> extra"},
    {"group", "undisclosed-recipients:;"},
    {"parse_errors", "a@b; c@d, John <js@host> junk, Fax: 555"},
    {"nested_comment", "(a (nested) one) x@y"},
    {"unclosed_comment", "SMTP:(open"},
    {"unclosed_quote", "\"unterminated <js@host>"},
    {"escapes", "a\\,b@host, (ab\\cd) <x@host>"},
    {"folded", "a@b\r\n\t, c@d"},
    {"deep_nesting", std::string(200, '(') + std::string(200, ')')},
    {"many_unclosed", std::string(200, '(')},
    {"many_angles", std::string(100, '<')},
    {"forty_recipients",
     [] {
         // Gives "User 0 <u0@host>, User 1 <u1@host>, " and so on, with a separator left over
         // after the last one.
         std::string s;
         for (int i = 0; i < 40; ++i) s += "User " + std::to_string(i) + " <u" + std::to_string(i) + "@host>, ";
         return s;
     }()},
};

class OomParse : public OomParser, public testing::WithParamInterface<ParseRow> {};

TEST_P(OomParse, FailsWholeOrHandsOutNull)
{
    const std::string& text = GetParam().text;
    IRecipList* ref = nullptr;
    // Parsed with no failure armed. Its contents are the standard that each list from the sweep is
    // held to.
    ASSERT_EQ(parser->Parse(text.c_str(), &ref), S_OK);
    const std::vector<Recipient> want = ReadList(ref);

    HRESULT hr = S_OK;
    IRecipList* out = nullptr;
    std::vector<IRecipList*> held{ref};
    const IRecipList* const kSentinel = reinterpret_cast<IRecipList*>(1);
    const size_t points = failalloc::Sweep(
        [&] {
            out = const_cast<IRecipList*>(kSentinel);
            hr = parser->Parse(text.c_str(), &out);
        },
        [&](size_t n, bool fired) {
            // A failure may show in two ways: E_OUTOFMEMORY with the out pointer not written, or
            // S_OK with null. Neither may occur unless an allocation really failed.
            if (hr == E_OUTOFMEMORY) {
                EXPECT_TRUE(fired) << n;
                EXPECT_EQ(out, kSentinel) << "a failed Parse wrote its out pointer at " << n;
                return;
            }
            // A fatal assertion in this lambda returns from the check of this one run, not from
            // the test, so the lists held are still released below.
            ASSERT_EQ(hr, S_OK) << n;
            ASSERT_NE(out, kSentinel) << n;
            if (!out) {
                EXPECT_TRUE(fired) << n;
                return;
            }
            // A list that is handed out holds every recipient: a failure
            // never loses one or a property of one silently.
            EXPECT_EQ(ReadList(out), want) << "at failure point " << n << (fired ? "" : " (none fired)");
            // Kept until the sweep ends: a released list's object would be
            // the next Parse's, and the list object's own allocation must
            // fail in the sweep too.
            held.push_back(out);
        });
    for (IRecipList* list : held) list->Release();
    // Holds even for the empty text, because a list object is handed out for it too.
    EXPECT_GE(points, 1u);
    Record("IRecipParser::Parse", points);
}

INSTANTIATE_TEST_SUITE_P(Rows, OomParse, testing::ValuesIn(kParseRows),
                         [](const testing::TestParamInfo<ParseRow>& info) { return std::string(info.param.name); });

// A row holds inputs only. The expected text comes from a call made without failures, so the sweep
// checks consistency under failure and not whether the unquoting itself is right.
struct UnquoteRow {
    const char* name;
    const char* replacement;
    int32_t flag;
    std::string text;
};

const UnquoteRow kUnquoteRows[] = {
    {"empty", ",", 0, ""},
    {"quoted_comma", ",", 0, "\"Last, First\" <addr>"},
    {"replacement", "; ", 0, "x,y,z"},
    {"null_replacement", nullptr, 0, "\"a,b\",c"},
    {"comment", ";", 0, "(a(b)c)d,e"},
    {"strip_prefix", ",", 1, "abc:def:ghi"},
    {"quoted_prefix", ",", 1, "\"SMTP:x\""},
    {"escapes", ",", 0, "\"a\\\"b\" \"a\\\\b\" a\\b (comment \"x\" \\) y) [x\\]y],z"},
    {"unterminated", ",", 0, "\"unterminated"},
    {"long", ";", 0, std::string(300, ',') + std::string(300, 'x')},
    {"deep", ";", 0, std::string(200, '(')},
};

class OomUnquote : public OomParser, public testing::WithParamInterface<UnquoteRow> {};

TEST_P(OomUnquote, FailsWithBufferUntouched)
{
    const UnquoteRow& row = GetParam();
    // Fits Unquote to the three arguments that SweepBufferCall passes: buffer, size and count.
    auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
        return parser->Unquote(row.replacement, row.flag, row.text.c_str(), buf, cb, pcch);
    };
    // Four times the text plus 64 leaves room for replacements longer than a comma. It is
    // zero-filled, so it reads as a terminated string even if nothing is written.
    std::vector<char> ref(row.text.size() * 4 + 64, 0);
    int32_t cch = 0;
    ASSERT_EQ(call(ref.data(), static_cast<int32_t>(ref.size()), &cch), S_OK);
    Record("IRecipParser::Unquote", SweepBufferCall(call, S_OK, ref.data(), row.name));
}

INSTANTIATE_TEST_SUITE_P(Rows, OomUnquote, testing::ValuesIn(kUnquoteRows),
                         [](const testing::TestParamInfo<UnquoteRow>& info) { return std::string(info.param.name); });

struct QuoteRow {
    const char* name;
    // A list that is not empty has to end in nullptr, since its bare array is passed without a
    // count. One holding nullptr alone is an array with no separators, which is a different case
    // from a null array.
    std::vector<const char*> separators;  // empty: a null array
    int32_t flag;
    std::string text;
};

const QuoteRow kQuoteRows[] = {
    {"plain", {}, 0, "Ann Lee <user@host>"},
    {"dotted", {}, 0, "SMTP:first.last@host"},
    {"blank_local", {}, 0, "<a b@host>, (c) user@host"},
    {"notes", {}, 0, "CN=Ann Lee/OU=Sales/O=Org@Domain"},
    {"exchange", {}, 0, "/o=Org Inc/ou=Site/cn=Recipients/cn=alee"},
    {"x400", {}, 0, "c=US;a= ;p=Org Inc;s=Lee;"},
    {"msmail", {}, 0, "NET/PO 1/BOX"},
    {"group", {}, 0, "Team: u@host, v w@host,;"},
    {"separators", {";;", ";", nullptr}, 0, "u@host;; v@host; w x@host"},
    {"no_separators", {nullptr}, 0, "a b, c d"},
    {"ignore", {}, 1, "a b, c d"},
    {"quotes", {}, 0, "\"Ann Lee\" <user@host>"},
    {"unclosed", {}, 0, "(unclosed"},
    {"empty", {}, 0, ""},
    {"long", {}, 0, std::string(400, 'a') + " b@host"},
    // The scanner's buffer too large to be kept for the next quote.
    {"past_kept_buffer",
     {";", nullptr},
     0,
     [] {
         // Each piece has 20 characters, so the loop ends at 5020, the first length above 5000.
         std::string s;
         while (s.size() <= 5000) s += "Ann Lee <a b@host>; ";
         return s;
     }()},
    // The scanner works out its marks part way.
    {"marked",
     {},
     0,
     [] {
         std::string s = "SMTP:";
         // Makes 5 + 600 * 6 = 3605 characters.
         for (int i = 0; i < 600; ++i) s += "a b@c ";
         return s;
     }()},
};

class OomQuote : public OomParser, public testing::WithParamInterface<QuoteRow> {};

TEST_P(OomQuote, FailsWithBufferUntouched)
{
    const QuoteRow& row = GetParam();
    const char* const* seps = row.separators.empty() ? nullptr : row.separators.data();
    auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
        return parser->Quote(seps, row.flag, row.text.c_str(), buf, cb, pcch);
    };
    std::vector<char> ref(row.text.size() * 4 + 64, 0);
    int32_t cch = 0;
    // The result is kept and not required to be S_OK, because the empty row gives E_FAIL. The
    // completing run must then give E_FAIL as well, while the failed ones still give
    // E_OUTOFMEMORY.
    const HRESULT wantHr = call(ref.data(), static_cast<int32_t>(ref.size()), &cch);
    ASSERT_EQ(wantHr, row.text.empty() ? E_FAIL : S_OK);
    Record("IRecipParser::Quote", SweepBufferCall(call, wantHr, ref.data(), row.name));
}

INSTANTIATE_TEST_SUITE_P(Rows, OomQuote, testing::ValuesIn(kQuoteRows),
                         [](const testing::TestParamInfo<QuoteRow>& info) { return std::string(info.param.name); });

struct FormatRow {
    const char* name;
    std::vector<Recipient> recips;
};

// The last row pairs a complete recipient with one that has a type and nothing else. Which result
// that gives is taken from the reference call, not stated here.
const FormatRow kFormatRows[] = {
    {"empty", {}},
    {"three_kinds", kThree},
    {"quoting",
     {{"Doe, Jane Q.", "SMTP", "first.last@corp"}, {"jane@corp", "SMTP", "jane@corp"}, {"", "SMTP", "a b@c"}}},
    {"other_types",
     {{"N", "X400", "c=US;a= ;p=Org Inc;s=Lee;"},
      {"M", "MS", "NET/PO 1/BOX"},
      {"L", "LNOTES", "CN=Ann Lee/O=Org@Dom"},
      {"G", "NGW", "a b.po.dom"},
      {"C", "CCMAIL", "#x y"},
      {"F", "FOO", "x@y"}}},
    {"unformattable", {{"Jane", "SMTP", "j@c"}, {std::nullopt, "SMTP", std::nullopt}}},
};

class OomFormat : public OomParser, public testing::WithParamInterface<FormatRow> {};

TEST_P(OomFormat, FailsWithListAndBufferUntouched)
{
    const FormatRow& row = GetParam();
    IRecipList* list = MakeList(row.recips);
    for (int32_t nStyle : {0, 1, 2, 3}) {
        // No flag, each of three bits alone, and all three together. With four styles that makes
        // 20 sweeps for each table row, or 100 recorded rows for Format.
        for (int32_t nFlags : {0, 1, 2, 4, 7}) {
            auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
                return parser->Format(list, nStyle, nFlags, buf, cb, pcch);
            };
            // A fixed size, since there is no input text to scale from; the lists in the table are
            // all short.
            std::vector<char> ref(4096, 0);
            int32_t cch = 0;
            const HRESULT wantHr = call(ref.data(), static_cast<int32_t>(ref.size()), &cch);
            const std::string label =
                std::string(row.name) + " style " + std::to_string(nStyle) + " flags " + std::to_string(nFlags);
            Record("IRecipParser::Format", SweepBufferCall(call, wantHr, ref.data(), label));
            // One list serves all 20 combinations, so it is compared after each and the label
            // names the one that changed it.
            EXPECT_EQ(ReadList(list), row.recips) << label;
        }
    }
    list->Release();
}

INSTANTIATE_TEST_SUITE_P(Rows, OomFormat, testing::ValuesIn(kFormatRows),
                         [](const testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

}  // namespace
