// Calls.cpp: recipients in and out of the library's objects, and the
// caller-buffer protocol.
#include "Calls.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "HostObjects.h"
#include "LinkedLibrary.h"

namespace {

IRecipParser* g_pParser = nullptr;
// Threads holding a ParserUse, and whether CloseParser has begun. Both are
// sequentially consistent: a thread that counts itself in and then finds
// no close begun is seen by the close that begins after.
std::atomic<int> g_users{0};
std::atomic<bool> g_closing{false};

// Always returns false, so a caller can record the failure and return in one statement.
bool Fail(CallFailure* pFailure, const char* operation, HRESULT hr)
{
    *pFailure = {operation, hr};
    return false;
}

// Most texts fit in a buffer on the stack, so they take one call; a longer
// one is asked for again with a buffer of the size the first call reported
// (FetchText.h).
template <class Call>
bool Fetch(const char* operation, const Call& call, std::string* pText, CallFailure* pFailure)
{
    char local[1024];
    std::vector<char> grown;
    const FetchResult result = FetchText(call, pText, local, int32_t(sizeof local), &grown);
    return result.Ok() || Fail(pFailure, operation, result.sizeMismatch ? E_UNEXPECTED : result.hr);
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

ThreadParser::ThreadParser()
{
    if (CreateIRecipParser(&m_pOwn) != S_OK) m_pOwn = nullptr;
}

ThreadParser::~ThreadParser()
{
    if (m_pOwn) m_pOwn->Release();
}

IRecipParser* ThreadParser::Get() const
{
    return m_pOwn ? m_pOwn : g_pParser;
}

ParsedList::~ParsedList()
{
    if (m_pList) m_pList->Release();
}

bool ParsedList::Parse(const char* pszLine, CallFailure* pFailure, IRecipParser* pParser)
{
    if (m_pList) m_pList->Release();
    m_pList = nullptr;
    const HRESULT hr = (pParser ? pParser : g_pParser)->Parse(pszLine, &m_pList);
    if (hr < 0) return Fail(pFailure, "Parse", hr);
    if (!m_pList) return Fail(pFailure, "Parse", E_OUTOFMEMORY);
    return true;
}

// Needs a successful Parse before it. When visit returns false the walk stops and Read returns
// false, with pFailure left as it was.
bool ParsedList::Read(Visit visit, void* context, CallFailure* pFailure) const
{
    int32_t count = 0;
    HRESULT hr = m_pList->GetCount(&count);
    if (hr != S_OK) return Fail(pFailure, "GetCount", hr);
    // This order fixes the indices visit receives: 0 name, 1 type, 2 address.
    static const uint32_t kTags[3] = {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS};
    for (int32_t i = 0; i < count; ++i) {
        Owned<IRecip> recip;
        hr = m_pList->GetAt(i, recip.Out());
        if (hr != S_OK) return Fail(pFailure, "GetAt", hr);
        // A copy that could not be allocated comes back as null.
        if (!recip.Get()) return Fail(pFailure, "GetAt", E_OUTOFMEMORY);
        // fields keeps whatever GetProp handed out, for freeing; shown holds only the values that
        // are set, so visit sees null for the rest.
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
        // Runs after success and failure alike: if the second property fails, the first one's
        // buffer is still given back. The pointers die here, so visit must copy what it keeps.
        for (char* psz : fields) recip->FreeBuffer(psz);
        if (!ok) return false;
    }
    return true;
}

bool ParseLine(const std::string& line, std::vector<Recipient>* pRecipients, CallFailure* pFailure,
               IRecipParser* pParser)
{
    ParsedList list;
    if (!list.Parse(line.c_str(), pFailure, pParser)) return false;
    pRecipients->clear();
    return list.Read(
        [](void* context, const char* const fields[3]) {
            Recipient r;
            if (fields[0]) r.displayName.emplace(fields[0]);
            if (fields[1]) r.addressType.emplace(fields[1]);
            if (fields[2]) r.address.emplace(fields[2]);
            static_cast<std::vector<Recipient>*>(context)->push_back(std::move(r));
            return true;
        },
        pRecipients, pFailure);
}

bool FormatList(const std::vector<Recipient>& recipients, int32_t style, int32_t flags, std::string* pText,
                CallFailure* pFailure)
{
    Owned<IRecipList> list;
    if (!BuildList(LinkedLibrary(), recipients, &list, pFailure)) return false;
    return Fetch(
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
    return Fetch(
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
    return Fetch(
        "Unquote",
        [&](char* buf, int32_t cb, int32_t* pcch) {
            return g_pParser->Unquote(pszComma, stripType ? 1 : 0, text.c_str(), buf, cb, pcch);
        },
        pText, pFailure);
}
