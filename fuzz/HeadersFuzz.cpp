// Headers: the command's header and mbox reader over any bytes. The first
// byte picks the mode and the size of the reads, so that lines and CRLF
// pairs fall across read boundaries; the fields must be the same as when
// the whole input is read at once, in order, unfolded, and never past the
// input. The message source over the same bytes gives the same address
// fields, message by message, and so does it over the bytes gzip-compressed
// here; behind a gzip magic the bytes themselves are corrupt data, which
// must end in an error or an end, never past it.
#include <zlib.h>

#include <cstring>

#include "FuzzSupport.h"
#include "HeaderReader.h"
#include "MessageSource.h"

using namespace fuzz;

namespace {

// Collects the fields the header reader finds when its callback hands out at most chunk bytes a
// call. Once pos reaches the end of the input the callback returns 0, which stands for the end of
// the data. With chunk above input.size() only the reader's own request n limits a read.
std::vector<HeaderField> ReadAll(const std::string& input, HeaderInput mode, size_t chunk,
                                 HeaderReader* pReader = nullptr)
{
    size_t pos = 0;
    HeaderReader reader(
        [&](char* buf, size_t n) {
            // The smallest of the request, the chunk and what is left. Ten bytes with chunk 3
            // arrive as 3, 3, 3, 1 and then 0, provided the reader asks for at least 3 each time.
            // pos stays at or below input.size(), so the subtraction cannot wrap.
            size_t count = std::min(std::min(n, chunk), input.size() - pos);
            std::memcpy(buf, input.data() + pos, count);
            pos += count;
            return static_cast<long>(count);
        },
        mode);
    std::vector<HeaderField> fields;
    HeaderField field;
    while (reader.Next(&field)) fields.push_back(field);
    // The end must hold: asking once more after Next has returned false must not bring up another
    // field.
    FUZZ_CHECK(!reader.Next(&field), "a field after the end");
    FUZZ_CHECK(reader.BytesRead() <= input.size(), "read past the input");
    if (pReader) *pReader = std::move(reader);
    return fields;
}

// Drives a message source the way ReadAll drives the header reader, with the same bounded
// callback. pieceBytes stays 0 for whole messages; another value lets a message come in several
// partial pieces. The source's error is taken after the loop has run to its end, so *pError tells
// how the whole read went.
std::vector<MailMessage> ReadMessages(const std::string& input, MailboxKind kind, size_t chunk, MailError* pError,
                                      size_t pieceBytes = 0)
{
    size_t pos = 0;
    MessageOptions options;
    options.kind = kind;
    options.pieceBytes = pieceBytes;
    std::unique_ptr<MessageSource> source = MessageSource::FromReader(
        [&](char* buf, size_t n) -> long {
            size_t count = std::min(std::min(n, chunk), input.size() - pos);
            std::memcpy(buf, input.data() + pos, count);
            pos += count;
            return static_cast<long>(count);
        },
        "in", options);
    std::vector<MailMessage> messages;
    MailMessage message;
    while (source->Next(&message)) messages.push_back(message);
    FUZZ_CHECK(!source->Next(&message), "a message after the end");
    *pError = source->Error();
    return messages;
}

// Compresses the text in one deflate call. An empty result means failure and nothing else, since
// even an empty text packs to a gzip header and trailer.
std::string Gzip(const std::string& text, int level)
{
    z_stream z;
    // Zeroed allocator fields make zlib use its own allocation functions.
    std::memset(&z, 0, sizeof z);
    // Adding 16 to the window bits asks zlib for a gzip wrapper instead of a zlib one.
    if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::string();
    // Z_FINISH can end the stream in a single call only if the output has room for all of it, so
    // the buffer is sized from deflateBound, with some spare.
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Z_STREAM_END alone means a complete stream; after any other result the bytes would be cut
    // short, so they are dropped.
    return rc == Z_STREAM_END ? out : std::string();
}

// Compares origins and fields but not the partial flag. The joined pieces depend on that: a
// message joined from several pieces keeps the partial flag of its first one.
bool SameMessages(const std::vector<MailMessage>& a, const std::vector<MailMessage>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const MessageOrigin &x = a[i].origin, &y = b[i].origin;
        if (x.ordinal != y.ordinal || x.offset != y.offset || x.messageId != y.messageId) return false;
        if (a[i].fields.size() != b[i].fields.size()) return false;
        for (size_t j = 0; j < a[i].fields.size(); ++j) {
            const HeaderField &f = a[i].fields[j], &g = b[i].fields[j];
            if (f.name != g.name || f.value != g.value || f.line != g.line || f.tooLong != g.tooLong) return false;
        }
    }
    return true;
}

// The message source against the header reader, and plain against gzip.
void CheckMessages(const std::string& input, HeaderInput mode, size_t chunk, const std::vector<HeaderField>& whole)
{
    const MailboxKind kind = mode == HeaderInput::Mbox ? MailboxKind::Mbox : MailboxKind::Message;
    MailError error = MailError::None;
    const std::vector<MailMessage> messages = ReadMessages(input, kind, chunk, &error);
    // Arbitrary bytes need not be a mailbox, so NotAMailbox is a fair outcome. The callback does
    // not fail, so another error would be the source's own.
    FUZZ_CHECK(error == MailError::None || error == MailError::NotAMailbox, "plain bytes read as a failure");
    if (error == MailError::None) {
        // Each address field of the reader, in the message of its index and offset.
        std::vector<const HeaderField*> wanted;
        for (const HeaderField& f : whole) {
            // The pointers lead into whole, which the caller keeps unchanged during this call.
            if (IsAddressField(f.name)) wanted.push_back(&f);
        }
        size_t next = 0;
        uint64_t lastOrdinal = 0;
        for (const MailMessage& m : messages) {
            FUZZ_CHECK(m.origin.ordinal == lastOrdinal + 1, "messages not numbered one by one");
            lastOrdinal = m.origin.ordinal;
            FUZZ_CHECK(m.origin.offset <= input.size(), "a message past the input");
            for (const HeaderField& f : m.fields) {
                // Checked before wanted[next++] is read, so a surplus field ends in a message and
                // not in a read past the vector.
                FUZZ_CHECK(next < wanted.size(), "a field the header reader does not give");
                const HeaderField& w = *wanted[next++];
                FUZZ_CHECK(w.name == f.name && w.value == f.value && w.line == f.line,
                           "field " + std::to_string(next) + " differs from the header reader's");
                // The reader counts messages from 0 and the source from 1, so field message 2
                // belongs to ordinal 3. As ordinals have no gaps, a message without address fields
                // must still be handed out when a later one has some.
                FUZZ_CHECK(w.message + 1 == m.origin.ordinal && w.offset == m.origin.offset,
                           "a field in another message than the header reader's");
            }
        }
        // The loop catches extra and differing fields; only this count catches missing ones at the
        // end.
        FUZZ_CHECK(next == wanted.size(), "fields of the header reader that the message source drops");
    }
    // The same bytes compressed: the same messages, whatever the reads' size.
    const std::string gz = Gzip(input, 1 + static_cast<int>(chunk % 9));
    if (!gz.empty()) {
        MailError gzError = MailError::None;
        const std::vector<MailMessage> unpacked = ReadMessages(gz, kind, chunk, &gzError);
        FUZZ_CHECK(gzError == error, "gzip data read with another outcome than its plain bytes");
        // Origins are compared too, so the offsets must count unpacked bytes, not compressed ones.
        FUZZ_CHECK(SameMessages(messages, unpacked), "gzip data gives other messages than its plain bytes");
    }
    // In pieces of a few fields: the same messages once the pieces are joined.
    MailError pieceError = MailError::None;
    // The limit is one to four times the size of a HeaderField; chunk 6 gives three.
    const std::vector<MailMessage> pieces =
        ReadMessages(input, kind, chunk, &pieceError, (1 + chunk % 4) * sizeof(HeaderField));
    FUZZ_CHECK(pieceError == error, "pieces read with another outcome than whole messages");
    std::vector<MailMessage> joined;
    // True while the piece before was partial, so that the next one continues joined.back(). It
    // starts false, hence joined is not empty when back() is used.
    bool open = false;
    for (const MailMessage& piece : pieces) {
        if (open) {
            FUZZ_CHECK(piece.origin.ordinal == joined.back().origin.ordinal &&
                           piece.origin.offset == joined.back().origin.offset,
                       "a piece with another origin than the one before");
            joined.back().fields.insert(joined.back().fields.end(), piece.fields.begin(), piece.fields.end());
            // The id of the last piece wins, as a later piece may know an id the first did not.
            joined.back().origin.messageId = piece.origin.messageId;
        } else {
            joined.push_back(piece);
        }
        open = piece.partial;
    }
    FUZZ_CHECK(!open, "the last piece is partial");
    FUZZ_CHECK(SameMessages(messages, joined), "pieces joined give other messages than whole ones");
    // The bytes as corrupt gzip data.
    MailError bad = MailError::None;
    (void)ReadMessages(std::string("\x1f\x8b") + input, kind, chunk, &bad);
    // The callback delivers its bytes without failing, so bad data must not be blamed on reading.
    // Other outcomes are accepted here.
    FUZZ_CHECK(bad != MailError::CannotRead, "corrupt gzip data read as a failed read");
}

bool Same(const HeaderField& a, const HeaderField& b)
{
    return a.name == b.name && a.value == b.value && a.line == b.line && a.message == b.message &&
           a.offset == b.offset && a.tooLong == b.tooLong;
}

}  // namespace

// Reads the input twice, whole and in chunks, checks the fields against each other and against the
// rules of the mode, then hands the whole read to CheckMessages.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetTargetName("headers");
    if (size == 0) return 0;
    const HeaderInput modes[] = {HeaderInput::Message, HeaderInput::Mbox, HeaderInput::Fields};
    const HeaderInput mode = modes[data[0] % 3];
    // Byte 40 gives mode 1, Mbox, and 40 / 3 % 16 = 13, so chunk 14. Chunks run from 1 to 16.
    const size_t chunk = 1 + data[0] / 3 % 16;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<HeaderField> whole = ReadAll(input, mode, input.size() + 1);
    const std::vector<HeaderField> pieces = ReadAll(input, mode, chunk);
    // The sizes must agree before the loop below indexes pieces with whole's positions.
    FUZZ_CHECK(whole.size() == pieces.size(),
               "reads of " + std::to_string(chunk) + " bytes find other fields in \"" + Printable(input) + "\"");
    uint64_t lastLine = 0, lastMessage = 0, lastOffset = 0;
    // Counts line starts that read "From ", the first line here and later ones after a newline.
    // Since f.message counts from 0, "A: b\nFrom x\nC: d" has one such line and may reach message
    // 1.
    size_t froms = input.compare(0, 5, "From ") == 0 ? 1 : 0;
    for (size_t i = 0; i + 6 <= input.size(); ++i) {
        if (input[i] == '\n' && input.compare(i + 1, 5, "From ") == 0) ++froms;
    }
    for (size_t i = 0; i < whole.size(); ++i) {
        const HeaderField& f = whole[i];
        FUZZ_CHECK(Same(f, pieces[i]),
                   "field " + std::to_string(i) + " differs with reads of " + std::to_string(chunk) + " bytes");
        // Strictly greater, so two fields cannot share a line and numbering starts at 1 or above.
        // Message and offset below may repeat, as fields of one message share them.
        FUZZ_CHECK(f.line > lastLine, "lines out of order");
        FUZZ_CHECK(f.message >= lastMessage && f.offset >= lastOffset, "messages out of order");
        FUZZ_CHECK(f.offset <= input.size(), "a message past the input");
        FUZZ_CHECK(f.value.find('\n') == std::string::npos, "a value not unfolded: \"" + Printable(f.value) + "\"");
        FUZZ_CHECK(f.value.size() <= HeaderReader::kFieldLimit, "a value past the limit");
        if (mode != HeaderInput::Fields) {
            FUZZ_CHECK(!f.name.empty(), "a field without a name outside Fields mode");
        }
        if (mode == HeaderInput::Message) FUZZ_CHECK(f.message == 0, "a second message in Message mode");
        // A first message need not begin with a "From " line.
        if (mode == HeaderInput::Mbox) FUZZ_CHECK(f.message <= froms, "more messages than From lines");
        // Fields mode allows an empty name, on which back() would be undefined.
        if (!f.name.empty()) {
            FUZZ_CHECK(f.name.find(':') == std::string::npos, "a colon in the name \"" + Printable(f.name) + "\"");
            FUZZ_CHECK(f.name.back() != ' ' && f.name.back() != '\t', "blanks after the name");
        }
        lastLine = f.line, lastMessage = f.message, lastOffset = f.offset;
    }
    // Fields mode has no MailboxKind to match it, so the message source is left out.
    if (mode != HeaderInput::Fields) CheckMessages(input, mode, chunk, whole);
    (void)IsAddressField(input);
    (void)SplitFieldNames(input);
    return 0;
}
