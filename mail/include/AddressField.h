// AddressField.h: a list of recipients written as an address header field
// (To, Cc, From, ...) ready for a transport, folded at 78 columns.
//
// Two forms:
// - for a 7-bit transport (encode set), each display name that is not
//   plain ASCII is written as RFC 2047 encoded words, in UTF-8 or in the
//   charset the caller names, Q or B, whichever is shorter for each word
//   (NameNeedsEncoding says which names are written so); no word is
//   longer than 75 characters or than the room left on the line it
//   begins, none splits a character, and none stands in a quoted string
//   (Python's email package keeps the blank between two adjacent words
//   of a phrase, which RFC 2047 drops: a name of several words reads
//   there with blanks between them). A name the named charset cannot hold is
//   written in UTF-8 instead. An address (or address type) that is not
//   plain ASCII has no form on such a transport (RFC 2047 encodes no
//   address) and fails the field;
// - for a UTF-8 transport (RFC 6532, encode not set), the text the
//   library formats, UTF-8 as it is, folded only.
// Either way every recipient is the library's own style 2 text (its
// quoting of names and addresses, its TYPE: prefixes and the formatting
// flags given), joined by ", " as the library joins a list; only a name
// that is encoded stands in for the library's quoted name. The field is
// folded where RFC 5322 lets a blank become a line end: between
// recipients where it can, else between a name and its address, between
// words of a name (blanks in a quoted name too) and between encoded
// words; never inside an address. A line is longer than 78 columns
// (counted in bytes; RFC 2047 asks 76 of a line with encoded words,
// Python's email package keeps 78 too) only where a single word is;
// folding takes no blank away, so a reader that unfolds the field
// (removes its line ends) reads what the library would have written on
// one line, the encoded names apart.
//
// A writer keeps the charset converters it opens, so it belongs to one
// thread at a time; the library's objects it is given must be used by that
// thread alone while it writes. The free functions may be called from any
// thread.
#ifndef RECIPLINE_MAIL_ADDRESSFIELD_H
#define RECIPLINE_MAIL_ADDRESSFIELD_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostLibrary.h"

struct AddressFieldOptions {
    // Encoded words for a 7-bit transport; false: UTF-8 kept, folded only.
    bool encode = false;
    // The charset of the encoded words, by any name FindCharset knows
    // (Charset.h); empty for UTF-8.
    std::string charset;
    // The library's formatting flags (1, 2 and 4), as its Format takes them.
    int32_t flags = 0;
    // Written first, with ": " after it, when not empty ("To").
    std::string fieldName;
    // Columns the first line holds already before the text written here
    // (a field name the caller writes itself: 4 for "To: ").
    size_t firstColumn = 0;
    // Written before the blank that begins each continuation line.
    std::string lineEnd = "\r\n";
};

// Why a field could not be written.
enum class AddressFieldError {
    None,
    CallFailed,      // a call of the library failed: call says which, and its code
    UnknownCharset,  // the charset asked for is none this system converts to
    NotAscii,        // encode: an address or address type that is not ASCII
    NotText,         // a name that is not UTF-8 (encode), or a text holding a line break
};

struct AddressFieldFailure {
    AddressFieldError error = AddressFieldError::None;
    std::string reason;  // for messages: "the address of recipient 2 (jü@x) is not ASCII: ..."
    CallFailure call;    // CallFailed: the operation and its code
};

class AddressFieldWriter {
public:
    // lib and pParser are the library's factories and a parser of it,
    // which the writer uses and does not own.
    AddressFieldWriter(const LoadedLibrary& lib, IRecipParser* pParser);
    ~AddressFieldWriter();
    AddressFieldWriter(const AddressFieldWriter&) = delete;
    AddressFieldWriter& operator=(const AddressFieldWriter&) = delete;

    // Writes the recipients (texts in UTF-8, as the mail layer holds them)
    // as the field's value, folded with options.lineEnd and a blank, into
    // *pText; no line end after the last line. False, with *pFailure set
    // and *pText unchanged, when the field cannot be written. A failed
    // allocation of the writer's own leaves as std::bad_alloc, *pText
    // unchanged; the library's E_OUTOFMEMORY is a CallFailed.
    bool Write(const std::vector<Recipient>& recipients, const AddressFieldOptions& options, std::string* pText,
               AddressFieldFailure* pFailure);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// --- The parts of the writer, for hosts that write other fields. ---

// True when a display name is not to go to a 7-bit transport as the
// library writes it: it holds a byte outside printable ASCII (0x20 to
// 0x7E); or "=?", which a reader would take for the start of an encoded
// word; or what a reader of RFC 5322 does not read back as the library
// does: a parenthesis (the library keeps a comment in the name, where such
// a reader drops it; unquoted names are not quoted for one), a backslash
// (which the library does not escape in quotes) or a run of blanks between
// words (which such a reader makes one blank). Blanks at the ends of a
// name are written as blanks, outside its encoded words, as the library
// writes them (a reader of RFC 5322 drops them, whatever the form).
bool NameNeedsEncoding(const std::string& name);

// A name in UTF-8 as encoded words in UTF-8, each at most 75 characters,
// each holding whole characters, in Q or B, whichever is shorter for it
// (Q when they are as long). The name's blanks are inside the words;
// between words a reader drops the blank. False when name is not UTF-8.
bool EncodeUtf8Words(const std::string& name, std::vector<std::string>* pWords);

// A text folded at 78 columns: a line end is put before the blank at some
// of the positions foldAt gives (each the offset of a blank in text, in
// increasing order), as few as keep each line within 78 columns, the
// first line counted from firstColumn. A line ends at the last position
// of preferred (some of foldAt's, in the same order: the writer's are
// those between recipients) that keeps it within 78, or where there is
// none at the last of foldAt's that does; where no position keeps a line
// within 78, the first one after the line's start ends it.
std::string FoldAt(const std::string& text, const std::vector<size_t>& foldAt, size_t firstColumn,
                   const std::string& lineEnd, const std::vector<size_t>& preferred = {});

#endif
