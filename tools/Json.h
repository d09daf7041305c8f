// Json.h: the JSON form of a parsed line, one object per line:
//   {"recipients":[{"display_name":"John Smith","address_type":"SMTP","address":"jsmith@host"}]}
// A recipient object holds only the properties that are set. The lines of
// `recipline headers` and `parse --header` say where the recipients come
// from before them:
//   {"file":"a.mbox","message":3,"offset":5120,"field":"To","recipients":[...]}
//
// Texts are UTF-8, so JSON strings hold the characters themselves; only
// " and \ , the control bytes (\b \f \n \r \t or \u00XX) and DEL (\u007f)
// are escaped. A byte that is not part of a valid UTF-8 character (text
// from the library is whatever its input was) is written as the lone
// surrogate escape \udc80 to \udcff, its value plus 0xDC00, as Python's
// surrogateescape does; reading gives the byte back, so any bytes written
// read back the same. On reading, every escape JSON has is taken,
// surrogate pairs included; raw bytes are kept as they are; \u0000 (which
// no zero-terminated text can hold) and any other lone surrogate are
// refused.
//
// The reader and writer are the command's own: a general JSON library
// (nlohmann's, which the tests check this form against) refuses lone
// surrogates on reading and bytes that are not UTF-8 on writing, and this
// form needs both.
//
// Plain functions; any thread may call them.
#ifndef RECIPLINE_TOOLS_JSON_H
#define RECIPLINE_TOOLS_JSON_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HostLibrary.h"
#include "RecipientStore.h"

// One line of output: the recipients and, for header fields, where they
// were found.
struct JsonRecord {
    std::optional<std::string> file;
    std::optional<uint64_t> message;  // the message's number in the file, from 1
    std::optional<uint64_t> offset;   // of the message, in bytes from the file's start
    // Written when set, passed over when read.
    std::optional<std::string> messageId, subject, date;
    std::optional<std::string> field;
    std::vector<Recipient> recipients;
};

// The JSON string literal, quotes included, for the bytes of text.
std::string JsonString(const std::string& text);

// The whole object for one parsed line.
std::string RecipientsToJson(const std::vector<Recipient>& recipients);
std::string RecordToJson(const JsonRecord& record);
// The same object in pieces, for a writer that holds no more than a piece
// at a time: the start (up to the recipients' array), each recipient (the
// first without a comma before it), and the end. record.recipients is not
// read by RecordJsonStart.
std::string RecordJsonStart(const JsonRecord& record);
void AppendRecipientJson(std::string* pOut, const Recipient& recipient, bool first);
constexpr char kRecordJsonEnd[] = "]}";

// Reads an object as written above. Blanks between tokens are allowed;
// null stands for a property that is not set (what jq writes for a missing
// key), and keys other than those above are passed over, whatever their
// value, as tools of the jq family expect. A value of the wrong type for a
// known key is refused, naming the key. On failure returns false and
// describes the fault, with its byte position, in *pError.
bool RecipientsFromJson(const std::string& json, std::vector<Recipient>* pRecipients, std::string* pError);
bool RecordFromJson(const std::string& json, JsonRecord* pRecord, std::string* pError);
// The same with the recipients put into *pRecipients (pRecord's stay
// empty), for lines of millions of them.
bool RecordFromJson(const std::string& json, JsonRecord* pRecord, RecipientStore* pRecipients, std::string* pError);

#endif
