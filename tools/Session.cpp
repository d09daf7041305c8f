// Session.cpp: loading the library and the calls every command makes.
#include <algorithm>
#include <cstdio>

#include "Commands.h"

bool Session::Open()
{
    std::string where;
    if (!FindRecipLibrary(m_modulePath, &m_lib, &where)) {
        Complain("cannot load the library" + std::string(m_modulePath.empty() ? "" : " ") + where);
        return false;
    }
    HRESULT hr = m_lib.pfnCreateIRecipParser(m_parser.Out());
    if (hr != S_OK || !m_parser.Get()) {
        Complain("CreateIRecipParser returned " + ResultName(hr != S_OK ? hr : E_OUTOFMEMORY));
        return false;
    }
    return true;
}

bool ParseToList(Session& session, const std::string& text, Owned<IRecipList>* pList, CallFailure* pFailure)
{
    HRESULT hr;
    {
        LibraryOutputScope scope(session.Where());
        hr = session.Parser()->Parse(text.c_str(), pList->Out());
    }
    if (hr < 0) {
        *pFailure = {"Parse", hr};
        return false;
    }
    if (!pList->Get()) {
        // A list that could not be allocated is handed out as null.
        *pFailure = {"Parse", E_OUTOFMEMORY};
        return false;
    }
    return true;
}

void PrintLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

void PrintFetchedText(const char* pszOperation, const BufferCall& call, Session& session, const InputLine& line,
                      int* pStatus)
{
    std::string text;
    CallFailure failure;
    if (!FetchText(pszOperation, call, session.Where(), &text, &failure)) {
        Complain(line.where + ": " + failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        return;
    }
    PrintLine(text);
}
