// Calls.h: the library as the module uses it, through the public header
// only: the module's one parser, recipients (the host kit's Recipient, an
// absent property None in Python) read out of and built into the library's
// lists, and texts fetched with the caller-buffer protocol (the host kit's).
// Nothing here touches Python, so parse_many's threads call it without the
// interpreter's lock.
#ifndef RECIPLINE_PYTHON_CALLS_H
#define RECIPLINE_PYTHON_CALLS_H

#include <optional>
#include <string>
#include <vector>

#include "HostLibrary.h"
#include "recipline.h"

// The parser every call of the module goes through. The header lets any
// number of threads call one parser's Parse, Format, Quote and Unquote at
// once, so one is made when the module loads and shared by all. Returns
// false when the library could not make it.
bool OpenParser(CallFailure* pFailure);
// Releases the parser when the interpreter ends: from then on no ParserUse
// is granted, and it waits until none is held.
void CloseParser();

// Held by a thread for as long as it uses the parser without the
// interpreter's lock (parse, parse_many's threads chunk by chunk), so that
// CloseParser neither releases the parser under it nor leaves it running
// while the process ends. Not granted once CloseParser has begun: the
// thread then leaves the parser alone. Two atomic operations on one
// counter that every thread shares.
class ParserUse {
public:
    ParserUse();
    ~ParserUse();
    ParserUse(const ParserUse&) = delete;
    ParserUse& operator=(const ParserUse&) = delete;
    bool Granted() const { return m_granted; }

private:
    bool m_granted;
};

// A parser of a thread's own, for as long as it lives, or the shared one
// when the library could not make it. A parser keeps one scanner and its
// storage for its next parse, which a thread takes and gives back; threads
// sharing one parser mostly find it taken and make their own each time,
// so parse_many gives each of its threads a parser.
class ThreadParser {
public:
    ThreadParser();
    ~ThreadParser();
    ThreadParser(const ThreadParser&) = delete;
    ThreadParser& operator=(const ThreadParser&) = delete;
    IRecipParser* Get() const;

private:
    IRecipParser* m_pOwn = nullptr;
};

// A line parsed into a list of the library's, read afterwards recipient by
// recipient: Parse needs no lock of the caller's, and Read can hand each
// property straight to the caller (parse builds Python strings from them
// with the interpreter's lock held, without a copy between).
class ParsedList {
public:
    ParsedList() = default;
    ~ParsedList();
    ParsedList(const ParsedList&) = delete;
    ParsedList& operator=(const ParsedList&) = delete;

    // pParser null: the shared one.
    bool Parse(const char* pszLine, CallFailure* pFailure, IRecipParser* pParser = nullptr);
    bool Parse(const std::string& line, CallFailure* pFailure) { return Parse(line.c_str(), pFailure); }
    // Calls visit(context, fields) for each recipient in order, fields the
    // name, type and address, null where not set; they are the library's
    // arrays, released after the call, so visit must copy what it keeps.
    // visit returns false to stop (Read then returns false as well, with
    // *pFailure untouched).
    using Visit = bool (*)(void* context, const char* const fields[3]);
    bool Read(Visit visit, void* context, CallFailure* pFailure) const;

private:
    IRecipList* m_pList = nullptr;
};

bool ParseLine(const std::string& line, std::vector<Recipient>* pRecipients, CallFailure* pFailure,
               IRecipParser* pParser = nullptr);
bool FormatList(const std::vector<Recipient>& recipients, int32_t style, int32_t flags, std::string* pText,
                CallFailure* pFailure);
// separators null: the library's own (","). A separator list is passed
// null-terminated, as the header asks.
bool QuoteText(const std::vector<std::string>* pSeparators, bool ignoreSeparators, const std::string& text,
               std::string* pText, CallFailure* pFailure);
// comma null: commas stay ",".
bool UnquoteText(const std::string* pComma, bool stripType, const std::string& text, std::string* pText,
                 CallFailure* pFailure);

#endif
