// HostLibrary.cpp: recipients in and out of the library's objects.
#include "HostLibrary.h"

namespace {

// Leaves *pValue untouched when the property is not set, so the caller must pass an empty optional
// to tell unset from set.
bool ReadProp(IRecip* pRecip, uint32_t ulTag, std::optional<std::string>* pValue, CallFailure* pFailure)
{
    char* psz = nullptr;
    HRESULT hr = pRecip->GetProp(ulTag, &psz);
    // Only negative results are failures here; S_FALSE must get through as an ordinary answer.
    if (hr < 0) {
        *pFailure = {"GetProp", hr};
        return false;
    }
    // S_FALSE is a property that is not set; S_OK with no array is one that
    // holds no string, which says no more than that.
    if (hr == S_OK && psz) pValue->emplace(psz);
    pRecip->FreeBuffer(psz);
    return true;
}

// An absent value counts as success without a call, so the property stays as the new object had
// it. An empty string is a value and is written.
bool WriteProp(IRecip* pRecip, uint32_t ulTag, const std::optional<std::string>& value, CallFailure* pFailure)
{
    if (!value) return true;
    HRESULT hr = pRecip->SetProp(ulTag, value->c_str());
    // Stricter than ReadProp: S_FALSE counts as a failure too.
    if (hr != S_OK) {
        *pFailure = {"SetProp", hr};
        return false;
    }
    return true;
}

}  // namespace

std::string CallFailure::Describe() const
{
    return operation + " returned " + ResultName(hr);
}

// Old contents are dropped first. After a failure the vector holds the recipients read before it.
bool ReadRecipients(IRecipList* pList, std::vector<Recipient>* pRecipients, CallFailure* pFailure)
{
    pRecipients->clear();
    return ForEachRecipient(
        pList, [pRecipients](Recipient& r) { pRecipients->push_back(std::move(r)); }, pFailure);
}

// Passes the recipients to fn one at a time in list order, stopping at the first failure; those
// already passed are not taken back. fn may move from its argument, which is not used again.
bool ForEachRecipient(IRecipList* pList, const std::function<void(Recipient&)>& fn, CallFailure* pFailure)
{
    // Read once, so fn should not change the list's length during the walk.
    int32_t count = 0;
    HRESULT hr = pList->GetCount(&count);
    if (hr != S_OK) {
        *pFailure = {"GetCount", hr};
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        Owned<IRecip> recip;
        hr = pList->GetAt(i, recip.Out());
        if (hr != S_OK) {
            *pFailure = {"GetAt", hr};
            return false;
        }
        if (!recip.Get()) {
            // A new object that could not be allocated comes back as null.
            *pFailure = {"GetAt", E_OUTOFMEMORY};
            return false;
        }
        // Made anew in each round, since ReadProp would otherwise leave the last recipient's value
        // in place of an unset one.
        Recipient r;
        if (!ReadProp(recip.Get(), PR_DISPLAY_NAME, &r.displayName, pFailure) ||
            !ReadProp(recip.Get(), PR_ADDRTYPE, &r.addressType, pFailure) ||
            !ReadProp(recip.Get(), PR_EMAIL_ADDRESS, &r.address, pFailure)) {
            return false;
        }
        fn(r);
    }
    return true;
}

// Replaces nothing on failure: *pList may then hold a list with only the recipients added so far.
bool BuildList(const LoadedLibrary& lib, const std::vector<Recipient>& recipients, Owned<IRecipList>* pList,
               CallFailure* pFailure)
{
    if (!NewList(lib, pList, pFailure)) return false;
    for (const Recipient& r : recipients) {
        if (!AddRecipient(lib, pList->Get(), r, pFailure)) return false;
    }
    return true;
}

bool NewList(const LoadedLibrary& lib, Owned<IRecipList>* pList, CallFailure* pFailure)
{
    HRESULT hr = lib.pfnCreateIRecipList(pList->Out());
    // S_OK with a null object is reported as E_OUTOFMEMORY, so that a failure does not carry a
    // success code.
    if (hr != S_OK || !pList->Get()) {
        *pFailure = {"CreateIRecipList", hr != S_OK ? hr : E_OUTOFMEMORY};
        return false;
    }
    return true;
}

bool AddRecipient(const LoadedLibrary& lib, IRecipList* pList, const Recipient& r, CallFailure* pFailure)
{
    Owned<IRecip> recip;
    HRESULT hr = lib.pfnCreateIRecip(recip.Out());
    if (hr != S_OK || !recip.Get()) {
        *pFailure = {"CreateIRecip", hr != S_OK ? hr : E_OUTOFMEMORY};
        return false;
    }
    // The properties are set before Add, so a recipient whose writing fails does not reach the
    // list.
    if (!WriteProp(recip.Get(), PR_DISPLAY_NAME, r.displayName, pFailure) ||
        !WriteProp(recip.Get(), PR_ADDRTYPE, r.addressType, pFailure) ||
        !WriteProp(recip.Get(), PR_EMAIL_ADDRESS, r.address, pFailure)) {
        return false;
    }
    hr = pList->Add(recip.Get());
    if (hr != S_OK) {
        *pFailure = {"Add", hr};
        return false;
    }
    return true;
}

// Turns a fetch result into the bool and CallFailure form used above. A size mismatch is tested
// first and reported as E_UNEXPECTED, even when the call itself returned S_OK.
bool DescribeFetch(const std::string& operation, const FetchResult& result, CallFailure* pFailure)
{
    if (result.sizeMismatch) {
        *pFailure = {operation + " (the size it reported does not match its text)", E_UNEXPECTED};
        return false;
    }
    if (result.hr != S_OK) {
        *pFailure = {operation, result.hr};
        return false;
    }
    return true;
}
