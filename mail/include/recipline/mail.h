// recipline/mail.h: the mail layer of recipline for C++17 hosts, installed
// as librecipline-mail (librecipline-mail.so.0 on Linux; a static
// librecipline-mail.a on Windows, linked with -lrecipline-mail -lrecipline
// -lnormaliz).
//
// It reads the header fields of a message file and parses the recipient
// lines of real mail: encoded words (=?charset?B?...?= and =?charset?Q?...?=)
// in display names and comments are stood in for while the recipient
// library parses the line and decoded afterwards, so the recipients and
// their addresses are those of the line as written. Texts are UTF-8 in and
// out. It reaches the recipient library (librecipline.so.1, recipline.dll)
// through its public factories alone, linked.
//
// Errors are results, never exceptions: no function here throws. Every
// function may be called from any thread at once; nothing here is shared
// between calls but the recipient library itself. The recipient library
// prints on standard output while it parses (its "PARSE ERROR" lines), as
// it does for any host, unless RECIPLINE_DIAGNOSTICS says otherwise when it
// loads.
//
// This is a C++ interface: its version is the 0 of librecipline-mail.so.0
// (RECIPLINE_MAIL_ABI_VERSION in the build), which goes up whenever a host
// compiled against an older copy of this header could call the library
// wrongly: a structure's members or an enumeration's values changed, a
// function's signature changed or a function removed. New functions leave
// it as it is.
#ifndef RECIPLINE_MAIL_H
#define RECIPLINE_MAIL_H

#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#define RECIPLINE_MAIL_API
#else
#define RECIPLINE_MAIL_API __attribute__((visibility("default")))
#endif

namespace recipline {
namespace mail {

enum class Result {
    Ok = 0,
    ReadFailed,  // the file could not be opened or read
    BadText,     // text the recipient library's code page cannot hold (Windows)
    CallFailed,  // the recipient library returned a failure (or could not be reached)
    OutOfMemory,
};

// "Ok", "ReadFailed", ...; never null.
RECIPLINE_MAIL_API const char* ResultName(Result result);

// One recipient, in UTF-8; an absent property is one the library did not set.
struct Recipient {
    std::optional<std::string> displayName;  // encoded words decoded
    std::optional<std::string> addressType;  // "SMTP", "EX", ...
    std::optional<std::string> address;
};

// One header field, its folded lines joined (the line ends removed, the
// blanks that began each continuation kept, no blanks at either end).
struct HeaderField {
    std::string name;      // as written
    std::string value;     // empty when tooLong
    bool tooLong = false;  // longer than 16 MiB, and not kept
};

// The recipients of a recipient line (the value of a To or Cc field), in
// order, their display names decoded. An encoded word that cannot be
// decoded (an unknown charset, bad base64) stays as written.
RECIPLINE_MAIL_API Result ParseRecipients(const std::string& line, std::vector<Recipient>* pRecipients);

// The text with every encoded word decoded; words that cannot be stay as
// written.
RECIPLINE_MAIL_API Result DecodeWords(const std::string& text, std::string* pDecoded);

// The header fields of the message file at path (its header block, up to
// the first empty line; lines ending in LF or CRLF), in order. On Windows
// the path is in the ANSI code page, as the C runtime's fopen takes it.
RECIPLINE_MAIL_API Result ReadHeaderFields(const std::string& path, std::vector<HeaderField>* pFields);

// A mail address split as mail splits it: at the last @ that is not inside
// a quoted string. With no such @ the local part is the whole address and
// there is no domain; nothing is unquoted or changed.
struct AddressParts {
    std::string localPart;
    std::optional<std::string> domain;  // empty when the address ends in @
};
RECIPLINE_MAIL_API Result SplitAddress(const std::string& address, AddressParts* pParts);

// The canonical key of an address, for telling whether two spellings are
// one address (what a host shows is each address as it came). For Internet
// mail (addressType SMTP in any case, or none): the domain through IDNA
// (UTS #46, to ASCII, which puts it in lower case: Bücher.example and
// xn--bcher-kva.example are both xn--bcher-kva.example; a domain IDNA
// refuses keeps its spelling, case-folded, in NFC; a domain literal [..]
// its letters in lower case), the local part in NFC and case-folded unless
// caseSensitiveLocalPart (RFC 5321 leaves its case to the receiving
// system), joined by @; an address without @ is its local part's key.
// EX: the address in NFC and case-folded; any other type: the address in
// NFC. Text that is not UTF-8 keeps its bytes, its ASCII letters folded
// where case is. ICU on Linux; on Windows the system's IDNA and
// normalization, whose tables may differ in rare letters (Wine's IDNA is
// IDNA2003's, which maps ß to ss). Two recipients are the same when their
// types (in any case) and their keys are.
RECIPLINE_MAIL_API Result CanonicalAddress(const std::string& address, const std::optional<std::string>& addressType,
                                           bool caseSensitiveLocalPart, std::string* pKey);

// True for the fields that hold recipients: From, Sender, Reply-To, To, Cc,
// Bcc and their Resent- forms, in any case.
RECIPLINE_MAIL_API bool IsAddressField(const std::string& name);

}  // namespace mail
}  // namespace recipline

#endif
