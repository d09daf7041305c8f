// Library.cpp: recipients in and out of the library's objects, and the
// caller-buffer protocol.
#include "Library.h"

namespace {

bool ReadProp(IRecip* pRecip, uint32_t ulTag, std::optional<std::string>* pValue, CallFailure* pFailure)
{
    char* psz = nullptr;
    HRESULT hr = pRecip->GetProp(ulTag, &psz);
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

bool WriteProp(IRecip* pRecip, uint32_t ulTag, const std::optional<std::string>& value, CallFailure* pFailure)
{
    if (!value) return true;
    HRESULT hr = pRecip->SetProp(ulTag, value->c_str());
    if (hr != S_OK) {
        *pFailure = {"SetProp", hr};
        return false;
    }
    return true;
}

}  // namespace

bool FindRecipLibrary(const std::string& explicitPath, LoadedLibrary* pLib, std::string* pWhere)
{
    std::string error;
    if (!explicitPath.empty()) {
        if (LoadRecipLibrary(explicitPath, pLib, &error)) return true;
        *pWhere = explicitPath + ": " + error;
        return false;
    }
    // The names and the folder come from the build: the file the build
    // makes, the name the loader knows it by (its SONAME), and the library
    // folder as seen from the folder the command is installed in.
    std::vector<std::string> places;
    const std::string dir = ExecutableDirectory();
    if (!dir.empty()) {
        places.push_back(dir + RECIPLINE_MODULE_FILE);
        // On Windows the DLL is installed beside the command, which is the
        // place above.
        const std::string libdir = RECIPLINE_LIBDIR_FROM_BINDIR;
        if (!libdir.empty()) places.push_back(dir + libdir + "/" + RECIPLINE_MODULE_SONAME);
    }
    places.push_back(RECIPLINE_MODULE_SONAME);
    std::string tried;
    for (const std::string& place : places) {
        const bool bSystemSearch = &place == &places.back();
        if (LoadRecipLibrary(place, pLib, &error, bSystemSearch)) return true;
        // dlopen's messages begin with the path already.
        if (error.compare(0, place.size() + 2, place + ": ") == 0) error.erase(0, place.size() + 2);
        tried += "\n  " + place + (bSystemSearch ? " through the system's loader: " : ": ") + error;
    }
    *pWhere = "; looked for it at" + tried;
    return false;
}

std::string CallFailure::Describe() const
{
    return operation + " returned " + ResultName(hr);
}

bool ReadRecipients(IRecipList* pList, std::vector<Recipient>* pRecipients, CallFailure* pFailure)
{
    pRecipients->clear();
    return ForEachRecipient(
        pList, [pRecipients](Recipient& r) { pRecipients->push_back(std::move(r)); }, pFailure);
}

bool ForEachRecipient(IRecipList* pList, const std::function<void(Recipient&)>& fn, CallFailure* pFailure)
{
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

bool FetchText(const std::string& operation, const BufferCall& call, LibraryOutput where, std::string* pText,
               CallFailure* pFailure)
{
    int32_t cch = 0;
    HRESULT hr;
    {
        LibraryOutputScope scope(where);
        hr = call(nullptr, 0, &cch);
    }
    if (hr == S_OK) {
        // Only an empty text fits in no buffer at all (Unquote reports it
        // this way and leaves the size unwritten).
        pText->clear();
        return true;
    }
    // The text is the same each time; a size that still does not fit would
    // mean it is not, so the retries are bounded.
    for (int attempt = 0; attempt < 3 && hr == TYPE_E_BUFFERTOOSMALL; ++attempt) {
        if (cch <= 0) break;
        std::vector<char> buf(static_cast<size_t>(cch));
        int32_t cchGot = 0;
        {
            LibraryOutputScope scope(LibraryOutput::Discard);
            hr = call(buf.data(), cch, &cchGot);
        }
        if (hr == S_OK) {
            if (cchGot < 1 || cchGot > cch || buf[static_cast<size_t>(cchGot) - 1] != '\0') {
                *pFailure = {operation + " (the size it reported does not match its text)", E_UNEXPECTED};
                return false;
            }
            pText->assign(buf.data(), static_cast<size_t>(cchGot) - 1);
            return true;
        }
        cch = cchGot;
    }
    *pFailure = {operation, hr};
    return false;
}
