// The mail library through its installed header alone: recipient lines
// decoded, header fields read from a file, results for what fails, and
// calls from several threads at once (run under ThreadSanitizer).
#include <gtest/gtest.h>
#include <recipline/mail.h>

#include <cstdio>
#include <thread>

namespace mail = recipline::mail;

namespace {

const char kLine[] =
    "=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>, =?iso-8859-1?q?Fran=E7ois?= Pons <fp@example.org>";

std::vector<mail::Recipient> Parse(const std::string& line)
{
    std::vector<mail::Recipient> recipients;
    EXPECT_EQ(mail::ParseRecipients(line, &recipients), mail::Result::Ok);
    return recipients;
}

std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace

TEST(MailLibrary, DecodesTheNamesOfALine)
{
    const std::vector<mail::Recipient> r = Parse(kLine);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].displayName, std::optional<std::string>("J\xC3\xBCrgen M\xC3\xBCller"));
    EXPECT_EQ(r[0].addressType, std::optional<std::string>("SMTP"));
    EXPECT_EQ(r[0].address, std::optional<std::string>("jm@example.com"));
    EXPECT_EQ(r[1].displayName, std::optional<std::string>("Fran\xC3\xA7ois Pons"));
    EXPECT_EQ(r[1].address, std::optional<std::string>("fp@example.org"));
}

TEST(MailLibrary, KeepsWhatItCannotDecodeAndWhatIsNoName)
{
    // An unknown charset stays as written; an address is never decoded;
    // a recipient without a name has none.
    const std::vector<mail::Recipient> r = Parse("=?x-none?Q?a?= <=?UTF-8?Q?b?=@host>, bob@host");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].displayName, std::optional<std::string>("=?x-none?Q?a?="));
    EXPECT_EQ(r[0].address, std::optional<std::string>("=?UTF-8?Q?b?=@host"));
    EXPECT_FALSE(r[1].displayName.has_value());
    EXPECT_TRUE(Parse("").empty());
}

// Encoded words as mailers write them: a word is one by its own syntax,
// whatever specials its text holds, and the texts of adjacent words of one
// charset and encoding are read as one. Each row is one line, its
// recipients' names and addresses; text that is no word goes to the
// library as it is (which drops a lone "=").
struct WordsCase {
    const char* pszLine;
    std::vector<std::pair<std::string, std::string>> recipients;  // name, address
};

TEST(MailLibrary, DecodesWordsAsMailersWriteThem)
{
    const WordsCase cases[] = {
        {"=?UTF-8?Q?Ann_\"Boss\"_Lee?= <ann@example.com>", {{"Ann \"Boss\" Lee", "ann@example.com"}}},
        {"=?UTF-8?Q?Sales_@_Example?= <sales@example.com>", {{"Sales @ Example", "sales@example.com"}}},
        {"=?UTF-8?Q?Lee,_Ann_<x@y>;?= <ann@x>, b@c", {{"Lee, Ann <x@y>;", "ann@x"}, {"", "b@c"}}},
        {"=?utf-8?Q?Caf=C?= =?utf-8?Q?3=A9_Noir?= <cafe@example.com>", {{"Caf\xC3\xA9 Noir", "cafe@example.com"}}},
        {"=?utf-8?Q?Caf=C3?= =?utf-8?Q?=A9_Noir?= <cafe@example.com>", {{"Caf\xC3\xA9 Noir", "cafe@example.com"}}},
        {"=?iso-8859-1?B?Tfx?= =?iso-8859-1?B?sbGVy?= <m@example.com>", {{"M\xC3\xBCller", "m@example.com"}}},
        // Words that end their base64 quantum, padded or not, are read so.
        {"=?iso-8859-1?B?QW5uIEw=?= =?iso-8859-1?B?ZWU=?= <a@x>", {{"Ann Lee", "a@x"}}},
        {"=?iso-8859-1?B?QW5uIEw?= =?iso-8859-1?B?ZWU?= <a@x>", {{"Ann Lee", "a@x"}}},
        // The texts of different encodings or charsets are read apart.
        {"=?utf-8?Q?Caf=C?= =?utf-8?B?M0E5?= <a@x>", {{"=?utf-8?Q?Caf=C?= 3A9", "a@x"}}},
        {"=?utf-8?Q?Caf?= =?iso-8859-1?Q?=E9?= <a@x>", {{"Caf\xC3\xA9", "a@x"}}},
        {"=?UTF-8?Q?a b?= <a@x>", {{"?UTF-8?Q?a b?", "a@x"}}},
        {"Ann =? Lee <a@x>", {{"Ann ? Lee", "a@x"}}},
    };
    for (const WordsCase& c : cases) {
        std::vector<mail::Recipient> r;
        ASSERT_EQ(mail::ParseRecipients(c.pszLine, &r), mail::Result::Ok) << c.pszLine;
        ASSERT_EQ(r.size(), c.recipients.size()) << c.pszLine;
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].displayName.value_or(""), c.recipients[i].first) << c.pszLine;
            EXPECT_EQ(r[i].address.value_or(""), c.recipients[i].second) << c.pszLine;
        }
    }
}

TEST(MailLibrary, DecodesWords)
{
    std::string decoded;
    EXPECT_EQ(mail::DecodeWords("=?UTF-8?Q?caf=C3=A9?= =?UTF-8?Q?_au_lait?=, plain", &decoded), mail::Result::Ok);
    EXPECT_EQ(decoded, "caf\xC3\xA9 au lait, plain");
    EXPECT_EQ(mail::DecodeWords("no words", &decoded), mail::Result::Ok);
    EXPECT_EQ(decoded, "no words");
}

TEST(MailLibrary, ReadsTheHeaderBlockOfAFile)
{
    const std::string path = WriteFile(
        "mail_library_test.eml", "From: Ann <ann@x>\r\nTo: a@x,\r\n\tb@x\r\nX-Note: no address\r\n\r\nTo: body@x\r\n");
    std::vector<mail::HeaderField> fields;
    ASSERT_EQ(mail::ReadHeaderFields(path, &fields), mail::Result::Ok);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "From");
    EXPECT_EQ(fields[1].name, "To");
    EXPECT_EQ(fields[1].value, "a@x,\tb@x");
    EXPECT_TRUE(mail::IsAddressField(fields[1].name));
    EXPECT_FALSE(mail::IsAddressField(fields[2].name));
    std::remove(path.c_str());
}

TEST(MailLibrary, FailsAsResults)
{
    std::vector<mail::HeaderField> fields{{"kept", "", false}};
    EXPECT_EQ(mail::ReadHeaderFields(testing::TempDir() + "no/such/file.eml", &fields), mail::Result::ReadFailed);
    EXPECT_EQ(fields.size(), 1u);  // untouched
    EXPECT_EQ(mail::ParseRecipients(kLine, nullptr), mail::Result::CallFailed);
    EXPECT_STREQ(mail::ResultName(mail::Result::ReadFailed), "ReadFailed");
}

TEST(Threads, MailLibraryParsesOnSeveralThreads)
{
    std::vector<std::thread> threads;
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 50; ++i) {
                std::vector<mail::Recipient> r;
                if (mail::ParseRecipients(kLine, &r) == mail::Result::Ok && r.size() == 2 &&
                    r[1].displayName == std::optional<std::string>("Fran\xC3\xA7ois Pons"))
                    ++good[t];
            }
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(good[t], 50) << "thread " << t;
}
