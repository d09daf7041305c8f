// HostLibrary.h: the library as its hosts here use it, through its public
// header only: its three factories, recipients as plain values, lists built
// and read back, result codes named for messages (HostObjects.h) and texts
// fetched with the caller-buffer protocol (FetchText.h).
//
// Plain functions over objects the caller owns; any thread may call them
// for objects it alone uses.
#ifndef RECIPLINE_HOSTKIT_HOSTLIBRARY_H
#define RECIPLINE_HOSTKIT_HOSTLIBRARY_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FetchText.h"
#include "HostObjects.h"
#include "Recipient.h"
#include "recipline.h"

// The three factories of a library, loaded (HostModule.h) or linked. A
// loaded library stays loaded until the process ends: the objects it hands
// out live in it.
struct LoadedLibrary {
    PFN_CreateIRecip pfnCreateIRecip = nullptr;
    PFN_CreateIRecipList pfnCreateIRecipList = nullptr;
    PFN_CreateIRecipParser pfnCreateIRecipParser = nullptr;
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

// *pFailure for a fetch that did not end Ok (FetchText.h), of operation;
// returns result.Ok().
bool DescribeFetch(const std::string& operation, const FetchResult& result, CallFailure* pFailure);

#endif
