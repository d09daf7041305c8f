// The message readers: one mbox read plain, gzip-compressed (in one member
// or two, in reads of any size), as a maildir folder and as .eml files
// gives the same messages with their origins; what is no mailbox is
// refused with its reason; a maildir folder is read in the order of its
// file names. The gzip fixtures are made here with zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "MessageSource.h"

namespace fs = std::filesystem;

namespace {

// Three messages: one with a Message-ID, Subject and Date after its To, one
// folded and without them, one without address fields; a ">From " line and
// a "From " line inside a body paragraph start none.
const std::string kMessages[] = {
    "To: Ann <a@x>\nMessage-ID: <1@x>\nSubject: =?UTF-8?Q?Caf=C3=A9?=\nDate: Mon, 4 Jan 2027 10:00:00 +0000\n"
    "\nbody\n>From here\nno From here either\n",
    "Cc: b@y,\r\n c@z\r\nReply-To: r@x\r\n\r\nbody\r\n",
    "Subject: none\n\n",
};

std::string Mbox()
{
    std::string mbox;
    for (const std::string& m : kMessages) mbox += "From sender@x Mon Jan  4 10:00:00 2027\n" + m + "\n";
    return mbox;
}

std::string Gzip(const std::string& text)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

fs::path Work()
{
    return fs::path(testing::TempDir()) / "message_source_test";
}

std::string WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path.string();
}

struct Read {
    std::vector<MailMessage> messages;
    MailError error = MailError::None;
    std::string errorText;
};

Read ReadAll(MessageSource* pSource)
{
    Read read;
    MailMessage m;
    while (pSource->Next(&m)) read.messages.push_back(m);
    EXPECT_FALSE(pSource->Next(&m));
    read.error = pSource->Error();
    read.errorText = pSource->ErrorText();
    return read;
}

Read ReadBytes(const std::string& bytes, MessageOptions options, size_t chunk = 1 << 16)
{
    size_t pos = 0;
    std::unique_ptr<MessageSource> source = MessageSource::FromReader(
        [&](char* buf, size_t n) -> long {
            const size_t take = std::min(std::min(n, chunk), bytes.size() - pos);
            std::memcpy(buf, bytes.data() + pos, take);
            pos += take;
            return static_cast<long>(take);
        },
        "in", options);
    return ReadAll(source.get());
}

Read ReadPath(const std::string& path, MessageOptions options)
{
    std::unique_ptr<MessageSource> source = MessageSource::Open(path, options);
    return ReadAll(source.get());
}

// The fields of each message, names and values, without the origins.
std::vector<std::vector<std::string>> Fields(const Read& read)
{
    std::vector<std::vector<std::string>> all;
    for (const MailMessage& m : read.messages) {
        std::vector<std::string> fields;
        for (const HeaderField& f : m.fields) fields.push_back(f.name + ": " + f.value);
        all.push_back(fields);
    }
    return all;
}

MessageOptions Options(MailboxKind kind)
{
    MessageOptions options;
    options.kind = kind;
    return options;
}

}  // namespace

TEST(MessageSource, AnMboxGivesEachMessageWithItsOrigin)
{
    MessageOptions options = Options(MailboxKind::Mbox);
    options.subjectAndDate = true;
    const Read read = ReadBytes(Mbox(), options);
    EXPECT_EQ(read.error, MailError::None);
    ASSERT_EQ(read.messages.size(), 3u);
    const std::vector<std::vector<std::string>> want = {{"To: Ann <a@x>"}, {"Cc: b@y, c@z", "Reply-To: r@x"}, {}};
    EXPECT_EQ(Fields(read), want);
    uint64_t offset = 0;
    for (size_t i = 0; i < 3; ++i) {
        const MessageOrigin& o = read.messages[i].origin;
        EXPECT_EQ(o.file, "in");
        EXPECT_EQ(o.ordinal, i + 1);
        EXPECT_EQ(o.offset, offset);
        EXPECT_EQ(Mbox().compare(o.offset, 5, "From "), 0);
        offset += std::strlen("From sender@x Mon Jan  4 10:00:00 2027\n") + kMessages[i].size() + 1;
    }
    EXPECT_EQ(read.messages[0].origin.messageId, std::optional<std::string>("<1@x>"));
    EXPECT_EQ(read.messages[0].origin.subject, std::optional<std::string>("=?UTF-8?Q?Caf=C3=A9?="));
    EXPECT_EQ(read.messages[0].origin.date, std::optional<std::string>("Mon, 4 Jan 2027 10:00:00 +0000"));
    EXPECT_FALSE(read.messages[1].origin.messageId);
    EXPECT_EQ(read.messages[2].origin.subject, std::optional<std::string>("none"));
    // Subject and Date only on request; fields named instead of the address fields.
    options.subjectAndDate = false;
    options.fields = {"subject", "REPLY-TO"};
    const Read named = ReadBytes(Mbox(), options);
    EXPECT_FALSE(named.messages[0].origin.subject);
    const std::vector<std::vector<std::string>> wantNamed = {
        {"Subject: =?UTF-8?Q?Caf=C3=A9?="}, {"Reply-To: r@x"}, {"Subject: none"}};
    EXPECT_EQ(Fields(named), wantNamed);
}

TEST(MessageSource, GzipIsReadAsThePlainMboxInReadsOfAnySize)
{
    const Read plain = ReadBytes(Mbox(), Options(MailboxKind::Mbox));
    const std::string half = Mbox().substr(0, 100);
    const std::string members[] = {Gzip(Mbox()), Gzip(half) + Gzip(Mbox().substr(100))};
    for (const std::string& gz : members) {
        for (size_t chunk : {size_t(1), size_t(3), size_t(1) << 16}) {
            for (MailboxKind kind : {MailboxKind::Mbox, MailboxKind::Guess}) {
                const Read read = ReadBytes(gz, Options(kind), chunk);
                EXPECT_EQ(read.error, MailError::None) << read.errorText;
                ASSERT_EQ(read.messages.size(), plain.messages.size()) << chunk;
                EXPECT_EQ(Fields(read), Fields(plain));
                for (size_t i = 0; i < read.messages.size(); ++i) {
                    EXPECT_EQ(read.messages[i].origin.offset, plain.messages[i].origin.offset);
                    EXPECT_EQ(read.messages[i].origin.messageId, plain.messages[i].origin.messageId);
                }
            }
        }
    }
}

TEST(MessageSource, WhatIsNoMailboxIsRefusedWithItsReason)
{
    const std::string gz = Gzip(Mbox());
    std::string corrupt = gz;
    corrupt[gz.size() / 2] = static_cast<char>(corrupt[gz.size() / 2] ^ 0x55);
    const struct {
        const char* what;
        std::string bytes;
        MailError error;
        const char* text;
    } cases[] = {
        {"an empty file", "", MailError::NotAMailbox, "not an mbox: the file is empty"},
        {"a text file", "hello, world\nsecond line\n", MailError::NotAMailbox,
         "not an mbox: its first line is neither a \"From \" line nor a header field"},
        {"a gzip of a text file", Gzip("hello\n"), MailError::NotAMailbox,
         "not an mbox: its first line is neither a \"From \" line nor a header field"},
        {"a gzip of nothing", Gzip(""), MailError::NotAMailbox, "not an mbox: it holds nothing once uncompressed"},
        {"a gzip magic and garbage", std::string("\x1f\x8b") + "garbage that is no deflate", MailError::BadCompression,
         "the compressed data is corrupt"},
        {"a cut gzip", gz.substr(0, gz.size() - 20), MailError::BadCompression, "the compressed data ends early"},
        {"a gzip with bytes after it", gz + "trailing", MailError::BadCompression,
         "bytes that are no gzip data follow the compressed data"},
        {"a corrupt gzip", corrupt, MailError::BadCompression, nullptr},
    };
    for (const auto& c : cases) {
        const Read read = ReadBytes(c.bytes, Options(MailboxKind::Mbox));
        EXPECT_EQ(read.error, c.error) << c.what;
        if (c.text) {
            EXPECT_EQ(read.errorText, c.text) << c.what;
        }
    }
    // A message with a header field first, without an envelope line, is an mbox of one message.
    const Read eml = ReadBytes(kMessages[0], Options(MailboxKind::Mbox));
    EXPECT_EQ(eml.error, MailError::None);
    EXPECT_EQ(eml.messages.size(), 1u);
    // As one message, an empty or text file is no error: it has no fields.
    EXPECT_EQ(ReadBytes("", Options(MailboxKind::Message)).error, MailError::None);
    EXPECT_EQ(ReadBytes("hello\n", Options(MailboxKind::Message)).error, MailError::None);
    // A failed read is told from the end of the data.
    std::unique_ptr<MessageSource> failing =
        MessageSource::FromReader([](char*, size_t) -> long { return -1; }, "in", Options(MailboxKind::Mbox));
    EXPECT_EQ(ReadAll(failing.get()).error, MailError::CannotRead);
}

TEST(MessageSource, GuessTakesAFromLineForAnMbox)
{
    EXPECT_EQ(ReadBytes(Mbox(), Options(MailboxKind::Guess)).messages.size(), 3u);
    // A message read as one: the "From " lines of its body start nothing.
    const std::string eml = kMessages[0] + "\nFrom x\nTo: body@x\n";
    const Read read = ReadBytes(eml, Options(MailboxKind::Guess));
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(Fields(read)[0], std::vector<std::string>{"To: Ann <a@x>"});
    EXPECT_EQ(ReadBytes("From x\n" + eml, Options(MailboxKind::Message)).messages.size(), 1u);
}

TEST(MessageSource, AMaildirIsReadInTheOrderOfItsFileNames)
{
    const fs::path md = Work() / "maildir";
    fs::remove_all(md);
    // cur/ and new/ interleaved by name; a compressed one; tmp/ and dot files passed over.
    WriteFile(md / "cur" / "1000.a,S=1", kMessages[0]);
    WriteFile(md / "new" / "1001.b", kMessages[1]);
    WriteFile(md / "cur" / "1002.c", Gzip(kMessages[2]));
    WriteFile(md / "tmp" / "0999.t", kMessages[1]);
    WriteFile(md / "new" / ".hidden", kMessages[1]);
    fs::create_directories(md / "cur" / "sub");
    MessageOptions options = Options(MailboxKind::Mbox);
    const Read read = ReadPath(md.string(), options);
    EXPECT_EQ(read.error, MailError::None) << read.errorText;
    ASSERT_EQ(read.messages.size(), 3u);
    EXPECT_EQ(Fields(read), Fields(ReadBytes(Mbox(), options)));
    const char* const names[] = {"cur/1000.a,S=1", "new/1001.b", "cur/1002.c"};
    for (size_t i = 0; i < 3; ++i) {
        const MessageOrigin& o = read.messages[i].origin;
        EXPECT_EQ(o.file, md.string() + "/" + names[i]);
        EXPECT_EQ(o.ordinal, i + 1);
        EXPECT_EQ(o.offset, 0u);
    }
    EXPECT_EQ(read.messages[0].origin.messageId, std::optional<std::string>("<1@x>"));

    // Listed in batches of any size, the order is the same: names equal in
    // cur/ and new/, and more names than two batches hold.
    const fs::path many = Work() / "many";
    fs::remove_all(many);
    std::vector<std::string> want;
    for (const char* name : {"g", "c", "a", "e", "b", "f", "d", "h", "c2"}) {
        for (const char* sub : {"cur", "new"}) {
            if ((name[0] + sub[0]) % 3 == 0 && std::string(name) != "c") continue;
            WriteFile(many / sub / name, "To: " + std::string(name) + "@" + sub + "\n\n");
            want.push_back(std::string(name) + " " + sub);
        }
    }
    std::sort(want.begin(), want.end());
    // Listed once into sorted runs of a temporary file, or (without one)
    // once for each batch.
    const auto order = [&](const fs::path& folder, size_t batch, bool scratch) {
        options.maildirBatch = batch;
        options.maildirScratch = scratch;
        const Read listed = ReadPath(folder.string(), options);
        EXPECT_EQ(listed.error, MailError::None) << listed.errorText;
        std::vector<std::string> got;
        for (const MailMessage& m : listed.messages) {
            const std::string& file = m.origin.file;
            const size_t slash = file.find_last_of('/');
            got.push_back(file.substr(slash + 1) + " " + file.substr(slash - 3, 3));
            EXPECT_EQ(m.origin.ordinal, got.size());
        }
        return got;
    };
    for (bool scratch : {true, false}) {
        for (size_t batch : {size_t(1), size_t(2), size_t(3), size_t(100)})
            EXPECT_EQ(order(many, batch, scratch), want) << "batch " << batch << (scratch ? "" : ", no scratch file");
    }
    // Long names, so that a run's names cross its read buffer.
    const fs::path longNames = Work() / "long_names";
    fs::remove_all(longNames);
    std::vector<std::string> wantLong;
    for (int i = 0; i < 60; ++i) {
        const std::string name = std::to_string((i * 37) % 60 + 100) + std::string(200, 'x');
        const char* sub = i % 4 ? "cur" : "new";
        WriteFile(longNames / sub / name, "To: a@b\n\n");
        wantLong.push_back(name + " " + sub);
    }
    std::sort(wantLong.begin(), wantLong.end());
    EXPECT_EQ(order(longNames, 25, true), wantLong);
    options.maildirBatch = MessageOptions().maildirBatch;
    options.maildirScratch = true;

    // A folder with neither cur/ nor new/, and a path that is not there.
    fs::create_directories(Work() / "plain");
    EXPECT_EQ(ReadPath((Work() / "plain").string(), options).error, MailError::NotAMailbox);
    EXPECT_EQ(ReadPath((Work() / "none").string(), options).error, MailError::CannotOpen);
}

TEST(MessageSource, FilesAreOpenedByPath)
{
    const std::string plain = WriteFile(Work() / "box.mbox", Mbox());
    const std::string gz = WriteFile(Work() / "box.data", Gzip(Mbox()));
    const std::string eml = WriteFile(Work() / "one.eml", kMessages[1]);
    const Read a = ReadPath(plain, Options(MailboxKind::Mbox));
    const Read b = ReadPath(gz, Options(MailboxKind::Guess));
    EXPECT_EQ(Fields(a), Fields(b));
    EXPECT_EQ(b.messages.size(), 3u);
    EXPECT_EQ(b.messages[2].origin.file, gz);
    const Read c = ReadPath(eml, Options(MailboxKind::Message));
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(Fields(c)[0], Fields(a)[1]);
}

TEST(MessageSource, ALongHeaderComesInPiecesWithItsOrigin)
{
    // Thirty To fields before the Message-ID, in pieces of about two fields.
    std::string header;
    for (int i = 0; i < 30; ++i) header += "To: r" + std::to_string(i) + "@x\n";
    const std::string mbox = "From a\n" + header + "Message-ID: <long@x>\n\nFrom b\nTo: next@x\n\n";
    MessageOptions options = Options(MailboxKind::Mbox);
    const Read whole = ReadBytes(mbox, options);
    options.pieceBytes = 2 * sizeof(HeaderField);
    const Read pieces = ReadBytes(mbox, options, 7);
    ASSERT_GT(pieces.messages.size(), 10u);
    std::vector<std::string> first, second;
    for (const MailMessage& m : pieces.messages) {
        const bool ofFirst = m.origin.ordinal == 1;
        EXPECT_EQ(m.origin.offset, ofFirst ? 0u : mbox.find("From b"));
        for (const HeaderField& f : m.fields) (ofFirst ? first : second).push_back(f.name + ": " + f.value);
        if (!m.partial) continue;
        EXPECT_TRUE(ofFirst);
        EXPECT_LE(m.fields.size(), 3u);
        EXPECT_FALSE(m.origin.messageId);  // not read yet
    }
    EXPECT_EQ(first, Fields(whole)[0]);
    EXPECT_EQ(second, Fields(whole)[1]);
    // The last piece of the first message has its Message-ID, and is not partial.
    const MailMessage& last = pieces.messages[pieces.messages.size() - 2];
    EXPECT_FALSE(last.partial);
    EXPECT_EQ(last.origin.messageId, std::optional<std::string>("<long@x>"));
    EXPECT_FALSE(pieces.messages.back().partial);

    // The same in a maildir: the pieces of one file, then the next file.
    const fs::path md = Work() / "long_maildir";
    fs::remove_all(md);
    WriteFile(md / "new" / "1", header + "Message-ID: <long@x>\n\nbody\n");
    WriteFile(md / "new" / "2", "To: next@x\n\n");
    const Read folder = ReadPath(md.string(), options);
    std::vector<std::string> inFolder;
    for (const MailMessage& m : folder.messages) {
        EXPECT_EQ(m.origin.ordinal, m.origin.file.back() == '1' ? 1u : 2u) << m.origin.file;
        for (const HeaderField& f : m.fields) inFolder.push_back(f.name + ": " + f.value);
    }
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(inFolder, first);
    EXPECT_EQ(folder.messages.back().origin.ordinal, 2u);
    EXPECT_FALSE(folder.messages.back().partial);
}

TEST(MessageSource, AWholeMessageKeepsItsFieldsWithinTheLimit)
{
    // Short fields each cost more than their text: the limit counts that.
    const size_t cost = sizeof(HeaderField) + std::strlen("To") + std::strlen("a@b");
    const size_t count = MessageSource::kHeaderLimit / cost + 1000;
    std::string header;
    header.reserve(count * 8 + 16);
    for (size_t i = 0; i < count; ++i) header += "To: a@b\n";
    const Read read = ReadBytes(header + "\n", Options(MailboxKind::Message));
    ASSERT_EQ(read.messages.size(), 1u);
    const std::vector<HeaderField>& fields = read.messages[0].fields;
    EXPECT_EQ(fields.size(), MessageSource::kHeaderLimit / cost);
    EXPECT_EQ(read.messages[0].error, "its header's fields pass 64 MB: those after that point are passed over");
}
