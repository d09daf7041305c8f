// Library.h: the library as the command uses it, through its public header
// only: recipients as plain values, lists built and read back, texts fetched
// with the caller-buffer protocol, result codes named for messages.
#ifndef RECIPLINE_TOOLS_LIBRARY_H
#define RECIPLINE_TOOLS_LIBRARY_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HostObjects.h"
#include "HostOs.h"
#include "LibraryOutput.h"
#include "recipline.h"

// Loads the library and its three factories. A non-empty explicitPath (from
// --module or RECIPLINE_MODULE) is the only place tried. Otherwise the first
// that loads of: the library beside this program (the build folder, or a
// Windows installation's bin folder); the one in the library folder of the
// installation this program belongs to (<prefix>/lib... seen from
// <prefix>/bin); the one the system's loader finds by its versioned name.
// On failure *pWhere names every place tried, each with its reason.
bool FindRecipLibrary(const std::string& explicitPath, LoadedLibrary* pLib, std::string* pWhere);

// One recipient's three properties; an absent optional is a property that
// is not set, which is not the same as one set to the empty string.
struct Recipient {
    std::optional<std::string> displayName;
    std::optional<std::string> addressType;
    std::optional<std::string> address;
};

// A failed call: which operation, and the code it returned.
struct CallFailure {
    std::string operation;
    HRESULT hr = S_OK;
    std::string Describe() const;
};

// Copies every recipient of the list into *pRecipients; ForEachRecipient
// hands each to fn in turn instead, holding one at a time.
bool ReadRecipients(IRecipList* pList, std::vector<Recipient>* pRecipients, CallFailure* pFailure);
bool ForEachRecipient(IRecipList* pList, const std::function<void(Recipient&)>& fn, CallFailure* pFailure);

// Builds a new list holding the recipients, in order: NewList makes it
// and AddRecipient adds one recipient to it.
bool BuildList(const LoadedLibrary& lib, const std::vector<Recipient>& recipients, Owned<IRecipList>* pList,
               CallFailure* pFailure);
bool NewList(const LoadedLibrary& lib, Owned<IRecipList>* pList, CallFailure* pFailure);
bool AddRecipient(const LoadedLibrary& lib, IRecipList* pList, const Recipient& recipient, CallFailure* pFailure);

// One call of an operation that hands out its text through a caller buffer.
using BufferCall = std::function<HRESULT(char* buf, int32_t cb, int32_t* pcch)>;

// Fetches the text of call as the protocol asks: first with no buffer, to
// learn the size, then with a buffer of that size. The first call's
// standard output goes where `where` says; the second call, which repeats
// it, is silenced so that nothing shows twice. An operation that succeeds
// at once without writing a size produced the empty text.
bool FetchText(const std::string& operation, const BufferCall& call, LibraryOutput where, std::string* pText,
               CallFailure* pFailure);

#endif
