// Calls.cpp: recipients in and out of the library's objects, and the
// caller-buffer protocol.
#include "Calls.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "HostObjects.h"

namespace {

IRecipParser* g_pParser = nullptr;
// Threads holding a ParserUse, and whether CloseParser has begun. Both are
// sequentially consistent: a thread that counts itself in and then finds
// no close begun is seen by the close that begins after.
std::atomic<int> g_users{0};
std::atomic<bool> g_closing{false};

bool Fail(CallFailure* pFailure, const char* operation, HRESULT hr)
{
    *pFailure = {operation, hr};
    return false;
}

bool WriteProp(IRecip* pRecip, uint32_t tag, const std::optional<std::string>& value, CallFailure* pFailure)
{
    if (!value) return true;
    const HRESULT hr = pRecip->SetProp(tag, value->c_str());
    return hr == S_OK || Fail(pFailure, "SetProp", hr);
}

// Most texts fit in a buffer on the stack, so they take one call; a longer
// one is asked for again with a buffer of the size the first call reported.
// The text is the same each time, so the retries are bounded.
template <class Call>
bool FetchText(const char* operation, const Call& call, std::string* pText, CallFailure* pFailure)
{
    char local[1024];
    int32_t cch = 0;
    HRESULT hr = call(local, int32_t(sizeof local), &cch);
    std::string grown;
    char* buf = local;
    int32_t cb = int32_t(sizeof local);
    for (int attempt = 0; attempt < 3 && hr == TYPE_E_BUFFERTOOSMALL && cch > cb; ++attempt) {
        grown.assign(size_t(cch), '\0');
        buf = &grown[0];
        cb = cch;
        cch = 0;
        hr = call(buf, cb, &cch);
    }
    if (hr != S_OK) return Fail(pFailure, operation, hr);
    // Unquote's empty text leaves the buffer and the size unwritten.
    if (cch == 0) {
        pText->clear();
        return true;
    }
    if (cch < 1 || cch > cb || buf[cch - 1] != '\0') return Fail(pFailure, operation, E_UNEXPECTED);
    pText->assign(buf, size_t(cch) - 1);
    return true;
}

bool BuildList(const std::vector<RecipFields>& recipients, Owned<IRecipList>* pList, CallFailure* pFailure)
{
    HRESULT hr = CreateIRecipList(pList->Out());
    if (hr != S_OK || !pList->Get()) return Fail(pFailure, "CreateIRecipList", hr != S_OK ? hr : E_OUTOFMEMORY);
    for (const RecipFields& r : recipients) {
        Owned<IRecip> recip;
        hr = CreateIRecip(recip.Out());
        if (hr != S_OK || !recip.Get()) return Fail(pFailure, "CreateIRecip", hr != S_OK ? hr : E_OUTOFMEMORY);
        if (!WriteProp(recip.Get(), PR_DISPLAY_NAME, r.name, pFailure) ||
            !WriteProp(recip.Get(), PR_ADDRTYPE, r.type, pFailure) ||
            !WriteProp(recip.Get(), PR_EMAIL_ADDRESS, r.address, pFailure))
            return false;
        hr = (*pList)->Add(recip.Get());
        if (hr != S_OK) return Fail(pFailure, "Add", hr);
    }
    return true;
}

}  // namespace

bool OpenParser(CallFailure* pFailure)
{
    if (g_pParser) return true;
    const HRESULT hr = CreateIRecipParser(&g_pParser);
    if (hr != S_OK || !g_pParser) return Fail(pFailure, "CreateIRecipParser", hr != S_OK ? hr : E_OUTOFMEMORY);
    // An interpreter made again in the same process opens it again.
    g_closing.store(false);
    return true;
}

void CloseParser()
{
    g_closing.store(true);
    // Each holder lets go within one chunk of parse_many's or one parse;
    // this runs once, as the interpreter ends.
    while (g_users.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (g_pParser) g_pParser->Release();
    g_pParser = nullptr;
}

ParserUse::ParserUse()
{
    g_users.fetch_add(1);
    m_granted = !g_closing.load();
    if (!m_granted) g_users.fetch_sub(1);
}

ParserUse::~ParserUse()
{
    if (m_granted) g_users.fetch_sub(1);
}

ParsedList::~ParsedList()
{
    if (m_pList) m_pList->Release();
}

bool ParsedList::Parse(const char* pszLine, CallFailure* pFailure)
{
    if (m_pList) m_pList->Release();
    m_pList = nullptr;
    const HRESULT hr = g_pParser->Parse(pszLine, &m_pList);
    if (hr < 0) return Fail(pFailure, "Parse", hr);
    if (!m_pList) return Fail(pFailure, "Parse", E_OUTOFMEMORY);
    return true;
}

bool ParsedList::Read(Visit visit, void* context, CallFailure* pFailure) const
{
    int32_t count = 0;
    HRESULT hr = m_pList->GetCount(&count);
    if (hr != S_OK) return Fail(pFailure, "GetCount", hr);
    static const uint32_t kTags[3] = {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS};
    for (int32_t i = 0; i < count; ++i) {
        Owned<IRecip> recip;
        hr = m_pList->GetAt(i, recip.Out());
        if (hr != S_OK) return Fail(pFailure, "GetAt", hr);
        // A copy that could not be allocated comes back as null.
        if (!recip.Get()) return Fail(pFailure, "GetAt", E_OUTOFMEMORY);
        char* fields[3] = {nullptr, nullptr, nullptr};
        const char* shown[3] = {nullptr, nullptr, nullptr};
        bool ok = true;
        for (int f = 0; f < 3 && ok; ++f) {
            hr = recip->GetProp(kTags[f], &fields[f]);
            // S_FALSE is a property that is not set.
            if (hr < 0)
                ok = Fail(pFailure, "GetProp", hr);
            else if (hr == S_OK)
                shown[f] = fields[f];
        }
        if (ok) ok = visit(context, shown);
        for (char* psz : fields) recip->FreeBuffer(psz);
        if (!ok) return false;
    }
    return true;
}

bool ParseLine(const std::string& line, std::vector<RecipFields>* pRecipients, CallFailure* pFailure)
{
    ParsedList list;
    if (!list.Parse(line, pFailure)) return false;
    pRecipients->clear();
    return list.Read(
        [](void* context, const char* const fields[3]) {
            RecipFields r;
            if (fields[0]) r.name.emplace(fields[0]);
            if (fields[1]) r.type.emplace(fields[1]);
            if (fields[2]) r.address.emplace(fields[2]);
            static_cast<std::vector<RecipFields>*>(context)->push_back(std::move(r));
            return true;
        },
        pRecipients, pFailure);
}

bool FormatList(const std::vector<RecipFields>& recipients, int32_t style, int32_t flags, std::string* pText,
                CallFailure* pFailure)
{
    Owned<IRecipList> list;
    if (!BuildList(recipients, &list, pFailure)) return false;
    return FetchText(
        "Format",
        [&](char* buf, int32_t cb, int32_t* pcch) {
            return g_pParser->Format(list.Get(), style, flags, buf, cb, pcch);
        },
        pText, pFailure);
}

bool QuoteText(const std::vector<std::string>* pSeparators, bool ignoreSeparators, const std::string& text,
               std::string* pText, CallFailure* pFailure)
{
    std::vector<const char*> array;
    if (pSeparators) {
        for (const std::string& s : *pSeparators) array.push_back(s.c_str());
        array.push_back(nullptr);
    }
    const char* const* ppsz = pSeparators ? array.data() : nullptr;
    return FetchText(
        "Quote",
        [&](char* buf, int32_t cb, int32_t* pcch) {
            return g_pParser->Quote(ppsz, ignoreSeparators ? 1 : 0, text.c_str(), buf, cb, pcch);
        },
        pText, pFailure);
}

bool UnquoteText(const std::string* pComma, bool stripType, const std::string& text, std::string* pText,
                 CallFailure* pFailure)
{
    const char* pszComma = pComma ? pComma->c_str() : nullptr;
    return FetchText(
        "Unquote",
        [&](char* buf, int32_t cb, int32_t* pcch) {
            return g_pParser->Unquote(pszComma, stripType ? 1 : 0, text.c_str(), buf, cb, pcch);
        },
        pText, pFailure);
}
