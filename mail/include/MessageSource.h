// MessageSource.h: the messages of a mail file or folder, one at a time,
// each with where it came from and the header fields asked for.
//
// What is read:
//   - a message (.eml): its header block, up to the first empty line;
//   - an mbox file: every message (HeaderReader.h says where one begins);
//   - either of these gzip-compressed, known by its first bytes (the gzip
//     magic), whatever the file's name; the offsets are then those of the
//     uncompressed stream;
//   - a maildir folder (a folder holding cur/ or new/): each file of cur/
//     and new/ is one message (compressed or not); tmp/ and names that
//     begin with a dot are passed over. The files are read in the order of
//     their names compared byte by byte, cur/ and new/ together (a name
//     begins with its delivery time, and keeps it when the message moves
//     from new/ to cur/); of two equal names the one in cur/ comes first.
//     The names are held a batch at a time (MessageOptions::maildirBatch),
//     so that a folder of millions of messages takes bounded memory; the
//     batches of a larger folder go to a temporary file. A file is read
//     as it stands when opened (a first read shorter than asked is its
//     end), and no further than its header.
//
// A file is read as a stream, the body passed over without being kept:
// memory stays that of one message's kept fields (at most kHeaderLimit,
// or MessageOptions::pieceBytes), whatever the file's size.
//
// A source belongs to one thread at a time; sources share nothing, so
// different threads may each read their own.
#ifndef RECIPLINE_MAIL_MESSAGESOURCE_H
#define RECIPLINE_MAIL_MESSAGESOURCE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HeaderReader.h"

// How a file is read (a folder is always a maildir).
enum class MailboxKind {
    Message,  // one message, whatever its first line
    Mbox,     // an mbox: it must begin with a "From " line or a header
              // field; anything else (an empty file, a text file, bytes
              // that are no mail) is not a mailbox
    Guess,    // an mbox when its first line begins with "From ", else one message
};

// Where a message came from.
struct MessageOrigin {
    std::string file;                      // the file as named to the source; in a maildir, the message's own file
    uint64_t ordinal = 0;                  // the message's number in the file or folder, from 1
    uint64_t offset = 0;                   // where it begins, in bytes of the (uncompressed) stream; 0 in a maildir
    std::optional<std::string> messageId;  // the Message-ID field's value as written, unfolded
    std::optional<std::string> subject;    // with MessageOptions::subjectAndDate, as written (encoded words kept)
    std::optional<std::string> date;       // likewise
};

struct MailMessage {
    MessageOrigin origin;
    // The fields asked for, in their order in the header, unfolded. A
    // field longer than HeaderReader::kFieldLimit comes with tooLong set
    // and no value.
    std::vector<HeaderField> fields;
    // Set when this message could not be read whole (a maildir file that
    // cannot be opened or read, or that is corrupt compressed data; kept
    // fields past kHeaderLimit): why, without the file's name. The fields
    // read before the failure are kept.
    std::string error;
    // With MessageOptions::pieceBytes: this is a piece of a long header,
    // and more of its fields come with the next message given, which has
    // the same ordinal and offset. The origin holds what was read by then:
    // a Message-ID after this piece is not in it.
    bool partial = false;
};

struct MessageOptions {
    MailboxKind kind = MailboxKind::Guess;
    // The fields to keep, by name in any case; empty: the address fields
    // (IsAddressField). Message-ID, and with subjectAndDate Subject and
    // Date, go to the origin and not to the fields unless named here.
    std::vector<std::string> fields;
    bool subjectAndDate = false;
    // 0: each message whole, its kept fields at most kHeaderLimit.
    // Otherwise a message whose kept fields pass
    // about this many bytes is given in pieces (MailMessage::partial), so
    // that a header of any length is read in bounded memory.
    size_t pieceBytes = 0;
    // The names of a maildir folder held at once to put its files in
    // order (about 45 bytes each): a folder of more files is listed once
    // into sorted runs of this many names in a temporary file, merged as
    // they are read back (a 4 KB buffer a run).
    size_t maildirBatch = 32768;
    // false, or no temporary file to be had: a folder of more than
    // maildirBatch files is listed once for each batch of that many
    // instead (twice as many names held at once at most).
    bool maildirScratch = true;
};

// Why a source stopped before its end.
enum class MailError {
    None,
    CannotOpen,      // the file or folder cannot be opened
    CannotRead,      // a read failed
    NotAMailbox,     // MailboxKind::Mbox on a file that is none
    BadCompression,  // gzip data that is corrupt or ends early
    NoDecompressor,  // gzip data, in a build that cannot read it
};

class MessageSource {
public:
    // The kept fields of one message together, counted with what each
    // field costs besides its text: past this they are passed over, and
    // the message's error says so (unless the message comes in pieces).
    static constexpr size_t kHeaderLimit = 4 * HeaderReader::kFieldLimit;

    // Reads up to n bytes into buf: the count, 0 at the end, -1 on an error.
    using Read = std::function<long(char* buf, size_t n)>;

    // A file (its path in UTF-8) or a maildir folder. Never null: a path
    // that cannot be opened gives a source whose first Next is false,
    // with the error set.
    static std::unique_ptr<MessageSource> Open(const std::string& path, const MessageOptions& options);

    // A stream the host reads for the source (a file object, a pipe, a
    // file the host has opened itself): a message or an mbox, compressed
    // or not. name is what origins give as the file.
    static std::unique_ptr<MessageSource> FromReader(Read read, const std::string& name, const MessageOptions& options);

    virtual ~MessageSource() = default;

    // The next message; false at the end, or when the source stopped on an
    // error (Error()).
    virtual bool Next(MailMessage* pMessage) = 0;

    // None at a clean end.
    MailError Error() const { return m_error; }
    // What went wrong, in words, without the file's name; empty for None.
    const std::string& ErrorText() const { return m_errorText; }
    // The messages given so far.
    uint64_t Messages() const { return m_messages; }

protected:
    void Fail(MailError error, std::string text)
    {
        if (m_error != MailError::None) return;
        m_error = error;
        m_errorText = std::move(text);
    }

    MailError m_error = MailError::None;
    std::string m_errorText;
    uint64_t m_messages = 0;
};

// True when the build reads gzip-compressed mail (zlib linked in).
bool MailDecompressionAvailable();

#endif
