// Binding.cpp: the library, the mail layer and the check as the npm
// package calls them: plain C exports over one input buffer and one result.
//
// JavaScript writes the arguments into the input buffer (rl_input) as
// texts each ended by a zero byte, calls one rl_ function, and reads the
// result, JSON text, from rl_result_data/rl_result_size. Each function
// returns the library's result code: S_OK, or the failing call's code with
// {"operation":"Parse"} (or Format, Quote, Unquote) as the result. Every
// text is UTF-8, as the command takes and gives it; the library's code page
// is UTF-8 here.
//
// The pipelines are the command's (Pipeline.h); check reads its syntax
// errors from what the library printed, as the command does.
//
// The module is one thread: the buffers are its own.
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Check.h"
#include "FlatFields.h"
#include "HeaderReader.h"
#include "LinkedLibrary.h"
#include "Pipeline.h"
#include "Results.h"
#include "Utf8.h"

namespace {

std::vector<char> g_input;
std::string g_result;
FieldBuffer g_fields;                // rl_parse_flat's
std::vector<unsigned char> g_flags;  // rl_parse_flat's
constexpr HRESULT kHoldsZero = 2;    // rl_parse_flat's: a zero byte in the line
uint32_t g_flatAnswer[5];            // rl_parse_flat's

// The address-type words parse() knows by number (rl_parse_flat), so that
// the commonest field of all crosses as one byte; 15 stands for a type
// written out as a field.
const char* const kTypeWords[] = {"SMTP", "EX", "X400", "MS", "CCMAIL", "LNOTES", "NGW"};
constexpr unsigned char kTypeAsText = 15;

// The input's texts in order.
std::vector<std::string> Inputs(size_t count)
{
    std::vector<std::string> texts;
    size_t pos = 0;
    for (size_t i = 0; i < count; ++i) {
        const char* p = g_input.data() + pos;
        const size_t n = pos < g_input.size() ? strnlen(p, g_input.size() - pos) : 0;
        texts.emplace_back(p, n);
        pos += n + 1;
    }
    return texts;
}

HRESULT Failed(const char* pszOperation, HRESULT hr)
{
    JsonOut json(&g_result);
    json.Raw('{');
    json.Key("operation", true);
    json.String(std::string(pszOperation));
    json.Raw('}');
    return hr < 0 ? hr : E_FAIL;
}

HRESULT Fetched(const char* pszOperation, const FetchResult& result)
{
    if (result.Ok()) return S_OK;
    return Failed(pszOperation, result.hr == S_OK ? E_UNEXPECTED : result.hr);
}

// Runs one export: an allocation that fails anywhere is E_OUTOFMEMORY, as
// the library reports its own.
template <class Body>
HRESULT Guarded(const Body& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        g_result.clear();
        return E_OUTOFMEMORY;
    } catch (...) {
        g_result.clear();
        return E_UNEXPECTED;
    }
}

}  // namespace

extern "C" {

// The input buffer, at least cb bytes; null when it cannot grow.
EMSCRIPTEN_KEEPALIVE char* rl_input(size_t cb)
{
    try {
        // A buffer that grew for one huge text is given back when the
        // texts are small again.
        if (g_input.size() > (1u << 20) && cb < g_input.size() / 4) {
            std::vector<char>(cb).swap(g_input);
            std::string().swap(g_result);
            g_fields.Shrink();
        }
        if (g_input.size() < cb) g_input.resize(cb);
        return g_input.data();
    } catch (...) {
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE const char* rl_result_data()
{
    return g_result.data();
}

EMSCRIPTEN_KEEPALIVE size_t rl_result_size()
{
    return g_result.size();
}

// parse: input the line. [{"name","type","address","rawName"}...], null for
// a property that is not set; detailed, {"recipients":[...],"output":"what
// the library printed","notes":[...]}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_parse(int raw, int detailed)
{
    return Guarded([&] {
        const Parsed parsed = ParseLine(Inputs(1)[0], raw != 0);
        if (parsed.hr != S_OK) return Failed(parsed.operation.c_str(), parsed.hr);
        JsonOut json(&g_result);
        if (!detailed) {
            WriteRecipients(json, parsed);
            return S_OK;
        }
        json.Raw('{');
        WriteParsed(json, parsed);
        json.Raw('}');
        return S_OK;
    });
}

// parse for parse() alone: the recipients without JSON, read straight out
// of the library's objects. The JavaScript has written the line, cch bytes,
// into the input buffer and emptied the output. rl_flat_answer's five
// numbers then tell where the answer lies: the count of recipients, the
// result's address and size, the address of the flags, and 1 when the
// result is ASCII throughout (0 when not). The flags are one byte per
// recipient: 1 the name is set, 4 the address is set, and in the high four
// bits the type: 0 not set, 1 to 7 the words of kTypeWords in order, 15
// written out. The result holds, for each recipient in turn, its name, its
// type when written out and its address, each that is there ended by a
// zero byte. Returns S_FALSE when the result is JSON instead, as rl_parse
// gives it: for lines that may hold encoded words (raw clear), and fields
// that are no UTF-8 (which TextDecoder and JsonOut would replace
// differently); kHoldsZero, and nothing parsed, when the line holds a zero
// byte, which the library cannot take. The same recipients as rl_parse's,
// which the tests hold it to input by input.
EMSCRIPTEN_KEEPALIVE const uint32_t* rl_flat_answer()
{
    return g_flatAnswer;
}

EMSCRIPTEN_KEEPALIVE HRESULT rl_parse_flat(int raw, size_t cch)
{
    return Guarded([&] {
        g_flags.clear();
        g_fields.Clear();
        std::memset(g_flatAnswer, 0, sizeof g_flatAnswer);
        const char* pszLine = g_input.data();
        if (cch >= g_input.size()) return kHoldsZero;
        const LineMarks marks = MarksOf(pszLine, cch);
        if (marks.zero) return kHoldsZero;
        auto asJson = [&] {
            const Parsed parsed = ParseLine(std::string(pszLine, cch), raw != 0);
            if (parsed.hr != S_OK) return Failed(parsed.operation.c_str(), parsed.hr);
            JsonOut json(&g_result);
            WriteRecipients(json, parsed);
            return S_FALSE;
        };
        if (!raw && marks.encodedWord) return asJson();
        Owned<IRecipList> list;
        HRESULT hr = Parser() ? Parser()->Parse(pszLine, list.Out()) : E_OUTOFMEMORY;
        std::fflush(stdout);  // std::cout writes through it
        if (hr == S_OK && !list.Get()) hr = E_OUTOFMEMORY;
        if (hr != S_OK) return Failed("Parse", hr);
        int32_t count = 0;
        if ((hr = list->GetCount(&count)) != S_OK) return Failed("GetCount", hr);
        g_flags.resize(static_cast<size_t>(count));
        static const uint32_t kTags[3] = {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS};
        for (int32_t i = 0; i < count; ++i) {
            Owned<IRecip> recip;
            if ((hr = list->GetAt(i, recip.Out())) != S_OK) return Failed("GetAt", hr);
            if (!recip.Get()) return Failed("GetAt", E_OUTOFMEMORY);
            unsigned char flags = 0;
            for (int f = 0; f < 3; ++f) {
                char* psz = nullptr;
                hr = recip->GetProp(kTags[f], &psz);
                if (hr < 0) return Failed("GetProp", hr);
                if (hr == S_OK && psz) {
                    if (f == 1) {
                        unsigned char code = kTypeAsText;
                        for (unsigned char k = 0; k < 7 && code == kTypeAsText; ++k) {
                            if (std::strcmp(psz, kTypeWords[k]) == 0) code = k + 1;
                        }
                        flags |= static_cast<unsigned char>(code << 4);
                        if (code != kTypeAsText) {
                            recip->FreeBuffer(psz);
                            continue;
                        }
                    } else {
                        flags |= static_cast<unsigned char>(1 << f);
                    }
                    g_fields.Append(psz);
                }
                recip->FreeBuffer(psz);
            }
            g_flags[static_cast<size_t>(i)] = flags;
        }
        if (!g_fields.Ascii() && !IsValidUtf8(std::string(g_fields.Data(), g_fields.Size()))) return asJson();
        g_flatAnswer[0] = static_cast<uint32_t>(count);
        g_flatAnswer[1] = reinterpret_cast<uintptr_t>(g_fields.Data());
        g_flatAnswer[2] = static_cast<uint32_t>(g_fields.Size());
        g_flatAnswer[3] = reinterpret_cast<uintptr_t>(g_flags.data());
        g_flatAnswer[4] = g_fields.Ascii() ? 1 : 0;
        return S_OK;
    });
}

// format of a line, as `recipline format` does it: input the line.
// {"text":"...","output":"..."}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_format_line(int style, int flags, int raw)
{
    return Guarded([&] {
        Owned<IRecipList> list;
        ProtectedLine protectedLine;
        const Parsed parsed = ParseLine(Inputs(1)[0], raw != 0, &protectedLine, &list);
        if (parsed.hr != S_OK) return Failed(parsed.operation.c_str(), parsed.hr);
        std::string text;
        auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
            return Parser()->Format(list.Get(), style, flags, buf, cb, pcch);
        };
        if (HRESULT hr = Fetched("Format", FetchText(call, &text))) return hr;
        if (!raw) text = RestoreEncodedWords(text, protectedLine);
        JsonOut json(&g_result);
        json.Raw('{');
        json.Key("text", true);
        json.String(text);
        json.Key("output");
        json.String(parsed.printed);
        json.Raw('}');
        return S_OK;
    });
}

// format of recipients: input three texts for each of count recipients
// (name, type, address), each "1" and its value, or "0" for a property
// that is not set. {"text":"..."}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_format_list(int style, int flags, int count)
{
    return Guarded([&] {
        const std::vector<std::string> texts = Inputs(static_cast<size_t>(count) * 3);
        std::vector<Recipient> recipients(static_cast<size_t>(count));
        for (size_t i = 0; i < recipients.size(); ++i) {
            std::optional<std::string>* fields[] = {&recipients[i].displayName, &recipients[i].addressType,
                                                    &recipients[i].address};
            for (size_t f = 0; f < 3; ++f) {
                const std::string& t = texts[i * 3 + f];
                if (!t.empty() && t[0] == '1') *fields[f] = t.substr(1);
            }
        }
        Owned<IRecipList> list;
        CallFailure failure;
        if (!BuildList(LinkedLibrary(), recipients, &list, &failure))
            return Failed(failure.operation.c_str(), failure.hr);
        std::string text;
        auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
            return Parser()->Format(list.Get(), style, flags, buf, cb, pcch);
        };
        if (HRESULT hr = Fetched("Format", FetchText(call, &text))) return hr;
        JsonOut json(&g_result);
        json.Raw('{');
        json.Key("text", true);
        json.String(text);
        json.Raw('}');
        return S_OK;
    });
}

// quote: input the text, then count separators; with separators 0 the
// library's own (","). {"text":"..."}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_quote(int separators, int count, int ignoreSeparators)
{
    return Guarded([&] {
        const std::vector<std::string> texts = Inputs(1 + static_cast<size_t>(count));
        std::vector<const char*> array;
        for (size_t i = 1; i < texts.size(); ++i) array.push_back(texts[i].c_str());
        array.push_back(nullptr);
        std::string text;
        auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
            return Parser()->Quote(separators ? array.data() : nullptr, ignoreSeparators, texts[0].c_str(), buf, cb,
                                   pcch);
        };
        if (HRESULT hr = Fetched("Quote", FetchText(call, &text))) return hr;
        JsonOut json(&g_result);
        json.Raw('{');
        json.Key("text", true);
        json.String(text);
        json.Raw('}');
        return S_OK;
    });
}

// unquote: input the text and the comma's replacement (used when comma is
// not 0). {"text":"..."}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_unquote(int comma, int stripType)
{
    return Guarded([&] {
        const std::vector<std::string> texts = Inputs(2);
        std::string text;
        auto call = [&](char* buf, int32_t cb, int32_t* pcch) {
            return Parser()->Unquote(comma ? texts[1].c_str() : nullptr, stripType, texts[0].c_str(), buf, cb, pcch);
        };
        if (HRESULT hr = Fetched("Unquote", FetchText(call, &text))) return hr;
        JsonOut json(&g_result);
        json.Raw('{');
        json.Key("text", true);
        json.String(text);
        json.Raw('}');
        return S_OK;
    });
}

// decode: input the text. {"text":"...","failures":[{"word","reason"}]}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_decode()
{
    return Guarded([&] {
        const std::string text = Inputs(1)[0];
        std::vector<EncodedWordFailure> failures;
        const std::string decoded = MayHoldEncodedWords(text) ? Decoder().Decode(text, &failures) : text;
        JsonOut json(&g_result);
        json.Raw('{');
        json.Key("text", true);
        json.String(decoded);
        json.Key("failures");
        json.Raw('[');
        for (size_t i = 0; i < failures.size(); ++i) {
            if (i) json.Raw(',');
            json.Raw('{');
            json.Key("word", true);
            json.String(failures[i].word);
            json.Key("reason");
            json.String(failures[i].reason);
            json.Raw('}');
        }
        json.Raw("]}");
        return S_OK;
    });
}

// check: input the line. {"recipients":[...],"output":"..","notes":[..],
// "findings":[{"recipient","reason","evidence"}]}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_check(int raw)
{
    return Guarded([&] {
        const std::string line = Inputs(1)[0];
        const Parsed parsed = ParseLine(line, raw != 0);
        if (parsed.hr != S_OK) return Failed(parsed.operation.c_str(), parsed.hr);
        const std::vector<CheckFinding> findings =
            CheckRecipients(parsed.recipients, line, SyntaxErrorTexts(parsed.printed), raw == 0);
        JsonOut json(&g_result);
        json.Raw('{');
        WriteParsed(json, parsed);
        json.Key("findings");
        WriteFindings(json, findings);
        json.Raw('}');
        return S_OK;
    });
}

// parseHeader: input the text and the names of the fields to read, comma
// separated. Header fields alone are read as `recipline parse --header`
// reads them: every field, and a line that is none as an error; a message
// (its header block, up to the first empty line) as `recipline headers`
// does: its address fields. Names given choose the fields in both.
// {"fields":[{"name","line","value","recipients",...} or
// {"name","line","value","error"}]}.
EMSCRIPTEN_KEEPALIVE HRESULT rl_parse_header(int raw, int check)
{
    return Guarded([&] {
        const std::vector<std::string> texts = Inputs(2);
        const std::string& text = texts[0];
        const std::vector<std::string> names = SplitFieldNames(texts[1]);
        const bool message = IsMessage(text);
        size_t pos = 0;
        HeaderReader reader(
            [&](char* buf, size_t n) -> long {
                const size_t take = std::min(n, text.size() - pos);
                std::memcpy(buf, text.data() + pos, take);
                pos += take;
                return long(take);
            },
            message ? HeaderInput::Message : HeaderInput::Fields);
        std::vector<HeaderField> fields;
        HeaderField field;
        while (reader.Next(&field)) fields.push_back(field);
        auto wanted = [&](const std::string& name) {
            if (names.empty()) return !message || IsAddressField(name);
            for (const std::string& n : names) {
                if (n.size() == name.size() && strncasecmp(n.c_str(), name.c_str(), n.size()) == 0) return true;
            }
            return false;
        };
        JsonOut json(&g_result);
        json.Raw("{\"fields\":[");
        bool first = true;
        for (const HeaderField& f : fields) {
            if (!(f.name.empty() ? !message && names.empty() : wanted(f.name))) continue;
            if (!first) json.Raw(',');
            first = false;
            json.Raw('{');
            json.Key("name", true);
            json.String(f.name);
            json.Key("line");
            json.Number(static_cast<long long>(f.line));
            if (f.name.empty()) {
                json.Key("value");
                json.String(f.value);
                json.Key("error");
                json.String(std::string("not a header field (NAME: value)"));
                json.Raw('}');
                continue;
            }
            if (f.tooLong) {
                json.Key("error");
                json.String(std::string("the field is longer than 16 MB"));
                json.Raw('}');
                continue;
            }
            std::string value = f.value;
            const size_t zero = value.find('\0');
            if (zero != std::string::npos) value.resize(zero);
            json.Key("value");
            json.String(value);
            const Parsed parsed = ParseLine(value, raw != 0);
            if (parsed.hr != S_OK) {
                json.Key("error");
                json.String(parsed.operation + " returned " + ResultName(parsed.hr));
                json.Raw('}');
                continue;
            }
            json.Raw(',');
            WriteParsed(json, parsed);
            if (check) {
                json.Key("findings");
                WriteFindings(json, CheckRecipients(parsed.recipients, value, SyntaxErrorTexts(parsed.printed), !raw));
            }
            json.Raw('}');
        }
        json.Raw("]}");
        return S_OK;
    });
}

}  // extern "C"
