// Pipeline.h: one recipient line through the library as the command takes
// it (tools/MailText.cpp): encoded words stood in for while the library
// parses, the fields restored and the display names decoded afterwards;
// with raw set none of it. What the library prints on standard output
// while it parses (its PARSE ERROR lines, bytes it echoes) is caught for
// the call that printed it: the package's loader gives the module a
// standard output of its own, which collects the bytes
// (Module.reciplineOutput), and each call takes what it printed.
//
// The module is one thread: the one parser and decoder are its own.
#ifndef RECIPLINE_JS_PIPELINE_H
#define RECIPLINE_JS_PIPELINE_H

#include <string>
#include <vector>

#include "EncodedWords.h"
#include "HostLibrary.h"

// The parser every call goes through, made on first use; null when it
// could not be made.
IRecipParser* Parser();
// The decoder of display names, with its converter.
EncodedWordDecoder& Decoder();

// Drops what standard output collected before a call.
void ClearOutput();
// What the library printed since ClearOutput, standard output flushed first.
std::string TakeOutput();

// The PARSE ERROR lines' texts among what the library printed ("c@d" of
// PARSE ERROR: "c@d"), as the command reads them.
std::vector<std::string> SyntaxErrorTexts(const std::string& printed);

// One line parsed as the command parses it.
struct Parsed {
    HRESULT hr = S_OK;
    std::string operation = "Parse";  // of the call that failed
    std::vector<Recipient> recipients;
    std::vector<std::string> rawNames;  // the names restored but not decoded ("" where none)
    std::vector<EncodedWordFailure> failures;
    std::string printed;
};

// Parses the line and reads its recipients back. *pProtected receives the
// line as the library saw it, for a Format of the list kept in *pKeep.
Parsed ParseLine(const std::string& line, bool raw, ProtectedLine* pProtected = nullptr,
                 Owned<IRecipList>* pKeep = nullptr);

// True when the text is a message: a header block ended by an empty line
// that more text follows (the body), rather than header fields alone.
bool IsMessage(const std::string& text);

#endif
