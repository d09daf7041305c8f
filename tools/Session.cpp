// Session.cpp: loading the library and the calls every command makes.
#include <algorithm>
#include <cstdio>
#include <new>

#include "Commands.h"
#include "Json.h"
#include "ModuleSearch.h"
#include "OutputErrors.h"
#include "ParseErrors.h"
#include "Terminal.h"

bool Session::Open()
{
    std::string where;
    if (!FindRecipLibrary(m_modulePath, &m_lib, &where)) {
        ComplainLines("cannot load the library" + std::string(m_modulePath.empty() ? "" : " ") + where);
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
    std::string printed;
    {
        // The inner block ends the scope, which was given the address of printed, before that
        // string is moved away.
        LibraryOutputScope scope(session.Where(), &printed);
        hr = session.Parser()->Parse(text.c_str(), pList->Out());
    }
    // Comes before the result is checked, so messages from a failed parse are reported too.
    session.TakeLibraryPrinted(std::move(printed));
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

void Session::TakeLibraryPrinted(std::string printed)
{
    m_printed = std::move(printed);
    m_syntaxErrors = SyntaxErrorTexts(m_printed);
    ReportLibraryPrinted();
}

bool Session::StrictFailure(std::string* pReason) const
{
    if (!m_strict || m_printed.empty()) return false;
    // The syntax errors by their texts; else the bytes the scanner echoed,
    // which is all the rest of what it printed.
    std::string reason;
    for (const std::string& text : m_syntaxErrors)
        reason += (reason.empty() ? "" : "; ") + ("syntax error at \"" + text + "\"");
    if (reason.empty()) {
        std::string echoed = m_printed;
        echoed.erase(std::remove(echoed.begin(), echoed.end(), '\n'), echoed.end());
        reason = "bytes no rule of the scanner takes: \"" + echoed + "\"";
    }
    *pReason = "--strict: " + reason;
    return true;
}

void Session::ReportLibraryPrinted()
{
    if (m_printed.empty() || m_where != LibraryOutput::ToStderr) return;
    std::fflush(stdout);
    // One message a line: the PARSE ERROR lines, and echoed bytes with the
    // line they stand on, control characters escaped (a bare CR the
    // scanner echoes would move a terminal's cursor). Without an input's
    // name the lines go as the library wrote them, escaped the same way.
    if (m_input.empty()) {
        std::string text;
        size_t from = 0;
        while (from < m_printed.size()) {
            size_t nl = m_printed.find('\n', from);
            if (nl == std::string::npos) nl = m_printed.size();
            text += EscapeControls(m_printed.substr(from, nl - from)) + (nl < m_printed.size() ? "\n" : "");
            from = nl + 1;
        }
        std::fwrite(text.data(), 1, text.size(), stderr);
        return;
    }
    size_t pos = 0;
    while (pos < m_printed.size()) {
        size_t end = m_printed.find('\n', pos);
        if (end == std::string::npos) end = m_printed.size();
        if (end > pos) Complain(m_input + ": " + m_printed.substr(pos, end - pos));
        pos = end + 1;
    }
}

bool SurvivedOutOfMemory(const std::function<void()>& work, const std::string& where, int* pStatus,
                         const std::function<void()>& beforeNote)
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
    }
    if (beforeNote) beforeNote();
    Complain(where + ": " + OutOfMemoryReason());
    *pStatus = std::max(*pStatus, int(kExitCallFailed));
    return false;
}

std::string OutOfMemoryReason()
{
    return "the command ran out of memory: " + ResultName(E_OUTOFMEMORY);
}

void PrintRecordJson(const JsonRecord& head, const RecipientStore& recipients, char end)
{
    std::string out = RecordJsonStart(head);
    RecipientStore::Reader reader(recipients);
    Recipient r;
    for (bool first = true; reader.Next(&r); first = false) {
        AppendRecipientJson(&out, r, first);
        if (out.size() >= (64u << 10)) {
            PrintText(out);
            out.clear();
        }
    }
    PrintRecord(out + kRecordJsonEnd, end);
}

void PrintLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    EndIfOutputFailed();
}

void PrintRecord(const std::string& text, char end)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc(end, stdout);
    EndIfOutputFailed();
}

void PrintText(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    EndIfOutputFailed();
}

bool FetchLibraryText(const std::string& operation, const BufferCall& call, LibraryOutput where, std::string* pText,
                      CallFailure* pFailure)
{
    auto shown = [&](char* buf, int32_t cb, int32_t* pcch) {
        LibraryOutputScope scope(buf ? LibraryOutput::Discard : where);
        return call(buf, cb, pcch);
    };
    return DescribeFetch(operation, FetchText(shown, pText), pFailure);
}

void PrintFetchedText(const char* pszOperation, const BufferCall& call, Session& session, const InputLine& line,
                      int* pStatus)
{
    std::string text;
    CallFailure failure;
    bool fetched = false;
    // An input the command has not the memory for leaves its empty line.
    if (!SurvivedOutOfMemory(
            [&]() { fetched = FetchLibraryText(pszOperation, call, session.Where(), &text, &failure); }, line.where,
            pStatus)) {
        PrintRecord("", session.RecordEnd());
        return;
    }
    if (!fetched) {
        Complain(line.where + ": " + failure.Describe());
        *pStatus = std::max(*pStatus, int(kExitCallFailed));
        // An empty line keeps the failed input's place.
        PrintRecord("", session.RecordEnd());
        return;
    }
    PrintRecord(text, session.RecordEnd());
}
