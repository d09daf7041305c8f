// Pipeline.cpp: a line through the library, the mail layer around it, and
// the library's standard output caught.
#include "Pipeline.h"

#include <emscripten.h>

#include <cstdio>
#include <iostream>

#include "LinkedLibrary.h"
#include "MailRecipients.h"

// What standard output received since the last call, from the JavaScript
// that collects it (the package's loader); taking it empties it.
EM_JS(int, rl_js_output_size, (), { return Module["reciplineOutput"].length; });
EM_JS(void, rl_js_output_take, (char* dst), {
    HEAPU8.set(Module["reciplineOutput"], dst);
    Module["reciplineOutput"] = [];
});
EM_JS(void, rl_js_output_clear, (), {
    if (Module["reciplineOutput"].length) Module["reciplineOutput"] = [];
});

void ClearOutput()
{
    rl_js_output_clear();
}

IRecipParser* Parser()
{
    static IRecipParser* s_pParser = [] {
        IRecipParser* p = nullptr;
        return CreateIRecipParser(&p) == S_OK ? p : nullptr;
    }();
    return s_pParser;
}

EncodedWordDecoder& Decoder()
{
    static CharsetConverter s_converter;
    static EncodedWordDecoder s_decoder(&s_converter);
    return s_decoder;
}

std::string TakeOutput()
{
    std::fflush(stdout);
    std::cout.flush();
    std::string printed(static_cast<size_t>(rl_js_output_size()), '\0');
    if (!printed.empty()) rl_js_output_take(&printed[0]);
    return printed;
}

std::vector<std::string> SyntaxErrorTexts(const std::string& printed)
{
    std::vector<std::string> texts;
    const std::string kLead = "PARSE ERROR: \"";
    size_t pos = 0;
    while ((pos = printed.find(kLead, pos)) != std::string::npos) {
        size_t begin = pos + kLead.size();
        size_t end = printed.find('\n', begin);
        if (end == std::string::npos) end = printed.size();
        if (end > begin && printed[end - 1] == '\r') --end;
        if (end > begin && printed[end - 1] == '"') --end;
        texts.push_back(printed.substr(begin, end - begin));
        pos = end;
    }
    return texts;
}

Parsed ParseLine(const std::string& line, bool raw, ProtectedLine* pProtected, Owned<IRecipList>* pKeep)
{
    Parsed parsed;
    ProtectedLine protectedLine;
    if (raw) {
        protectedLine.text = line;
    } else {
        protectedLine = ProtectEncodedWords(line);
    }
    // A line without anything like an encoded word gets nothing stood in
    // for and nothing to decode: its fields come back as the library gives
    // them, as with raw.
    const bool restore = !raw && (!protectedLine.words.empty() || MayHoldEncodedWords(line));
    Owned<IRecipList> own;
    Owned<IRecipList>& list = pKeep ? *pKeep : own;
    ClearOutput();  // what came before is no part of this call's
    parsed.hr = Parser() ? Parser()->Parse(protectedLine.text.c_str(), list.Out()) : E_OUTOFMEMORY;
    parsed.printed = TakeOutput();
    if (parsed.hr == S_OK && !list.Get()) parsed.hr = E_OUTOFMEMORY;
    if (parsed.hr != S_OK) return parsed;
    CallFailure failure;
    const bool ok = ForEachRecipient(
        list.Get(),
        [&](Recipient& r) {
            if (restore) {
                std::optional<std::string> rawName;
                if (r.displayName) rawName = RestoreEncodedWords(*r.displayName, protectedLine);
                RestoreRecipient(protectedLine, &Decoder(), &r, &parsed.failures);
                parsed.rawNames.push_back(rawName.value_or(std::string()));
            } else {
                parsed.rawNames.push_back(r.displayName.value_or(std::string()));
            }
            parsed.recipients.push_back(std::move(r));
        },
        &failure);
    if (!ok) {
        parsed.hr = failure.hr < 0 ? failure.hr : E_FAIL;
        parsed.operation = failure.operation;
    }
    if (pProtected) *pProtected = std::move(protectedLine);
    return parsed;
}

bool IsMessage(const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) return false;
        const bool empty = end == pos || (end == pos + 1 && text[pos] == '\r');
        if (empty && pos > 0) return end + 1 < text.size();
        pos = end + 1;
    }
    return false;
}
