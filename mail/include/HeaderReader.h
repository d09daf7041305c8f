// HeaderReader.h: the header fields of mail, read as a stream: one
// message's header block, every message of an mbox file, or header fields
// alone (`parse --header`).
//
// Lines end in LF or CRLF. A line that begins with a blank continues the
// field before it; the field's value is unfolded: the line ends are
// removed and the blanks that began each continuation kept. An empty line
// ends a header block. Bytes from 0x80 up are kept as they are.
//
// In an mbox file a message begins at a line starting "From " that is the
// file's first line or follows an empty line; a ">From " line is text of
// its message, left as it is, and so is a "From " line inside a paragraph
// of a body. The body is skipped without being kept, so memory stays
// bounded by one line's and one field's limits, whatever the file's size.
//
// A reader belongs to one thread at a time.
#ifndef RECIPLINE_MAIL_HEADERREADER_H
#define RECIPLINE_MAIL_HEADERREADER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct HeaderField {
    std::string name;      // as written, the blanks before its colon dropped; empty for a line that is no field
    std::string value;     // unfolded, without blanks at either end; for a line that is no field, the line
    uint64_t line = 0;     // of its first line, from 1
    uint64_t message = 0;  // the message's index in the input, from 0
    uint64_t offset = 0;   // where the message begins, in bytes from the input's start
    bool tooLong = false;  // longer than kFieldLimit: value is empty
};

enum class HeaderInput {
    Message,  // one message: its header block, up to the first empty line
    Mbox,     // every message of an mbox file
    Fields,   // header fields alone; empty lines are passed over
};

class HeaderReader {
public:
    // A field (with its continuations) or a line longer than this is not
    // kept; the field is reported as too long.
    static constexpr size_t kFieldLimit = 16u << 20;

    // Reads up to n bytes into buf: the count, 0 at the end, -1 on an error.
    using Source = std::function<long(char* buf, size_t n)>;

    HeaderReader(Source source, HeaderInput input);

    // The next field; false at the end of the input (or of the one
    // message's header block). In Fields mode a line that is neither a
    // field nor a continuation comes as a field with an empty name; in the
    // other modes such lines are passed over.
    bool Next(HeaderField* pField);

    // Called as each message begins (not in Fields mode), with its index
    // from 0 and its offset, before any of its fields is given: a message
    // without fields is seen too. nullptr for none.
    using MessageBegins = std::function<void(uint64_t index, uint64_t offset)>;
    void SetMessageBegins(MessageBegins fn) { m_messageBegins = std::move(fn); }

    bool ReadFailed() const { return m_bReadFailed; }
    uint64_t BytesRead() const { return m_consumed; }
    uint64_t Messages() const { return m_messages; }

private:
    // The next line without its line end into m_line (cut at kFieldLimit,
    // m_bLineCut then set); false at the end. With keep false only the
    // first bytes are kept, enough to tell a "From " line.
    bool ReadLine(bool keep);
    bool Fill();

    Source m_source;
    HeaderInput m_input;
    // Not cleared when made: a reader of a small file (a maildir's
    // message) pays for no more than it reads.
    static constexpr size_t kBufferSize = 1 << 16;
    std::unique_ptr<char[]> m_buf;
    size_t m_pos = 0, m_end = 0;
    bool m_bEof = false, m_bReadFailed = false;
    uint64_t m_consumed = 0;  // bytes of the lines read so far

    std::string m_line;
    bool m_bLineCut = false;
    uint64_t m_lineOffset = 0, m_lineNumber = 0;
    bool m_bHaveLine = false;  // m_line is read but not yet used

    bool m_bInHeader = false;
    bool m_bDone = false;
    bool m_bPreviousEmpty = true;  // for the mbox separator rule
    uint64_t m_messages = 0;
    uint64_t m_messageOffset = 0;
    MessageBegins m_messageBegins;
};

// True when the name is one of the address fields read by default: From,
// Sender, Reply-To, To, Cc, Bcc and their Resent- forms (any case).
bool IsAddressField(const std::string& name);

// Splits "To, Cc,Bcc" at commas, dropping blanks and empty names.
std::vector<std::string> SplitFieldNames(const std::string& list);

#endif
