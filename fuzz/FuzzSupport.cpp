/*
 * Drives the library as a host would and aborts the process at the first broken promise. A target
 * parses a line into a list, reads its recipients back, and passes both on to be formatted, where
 * the result code is judged against those recipients and the text goes through the caller-buffer
 * checks. Failures meet in one function that prints the target's name and aborts. One process-wide
 * capture redirects descriptor 2 to a temporary file while a watch is alive; what it caught stays
 * there until a later call takes it and empties the file.
 */
#include "FuzzSupport.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#if defined(RECIPLINE_FUZZ_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

#include "RecipListImpl.h"

namespace fuzz {

namespace {

// ReadList pairs these by index with its slots for display name, address type and address, so the
// order must match there.
const uint32_t kServedTags[] = {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS};

// Standard error as the process had it, and the file that catches what is
// written while a StderrWatch is alive.
struct Capture {
    // A duplicate of descriptor 2 from when the capture was first used; Stop puts it back.
    int savedFd = -1;
    int fileFd = -1;
    bool watching = false;

    Capture()
    {
        // The FILE stays open on purpose: closing it would also close fileFd.
        std::FILE* file = std::tmpfile();
        if (!file) return;  // then standard error is not watched
        fileFd = fileno(file);
        savedFd = dup(2);
        if (savedFd < 0) fileFd = -1;
    }
    bool Usable() const { return fileFd >= 0 && savedFd >= 0; }
    void Start()
    {
        if (!Usable() || watching) return;
        // Text buffered before the watch must go to the real standard error, not into the file.
        std::fflush(stderr);
        dup2(fileFd, 2);
        watching = true;
    }
    void Stop()
    {
        if (!watching) return;
        // Flush while descriptor 2 still points at the file, or buffered library output would
        // escape the watch and appear on the real standard error.
        std::fflush(stderr);
        std::cerr.flush();
        dup2(savedFd, 2);
        watching = false;
    }
    // What reached the file since it was last emptied.
    std::string Take()
    {
        std::string text;
        if (!Usable()) return text;
        struct stat st {};
        if (fstat(fileFd, &st) != 0 || st.st_size == 0) return text;
        text.resize(static_cast<size_t>(st.st_size));
        lseek(fileFd, 0, SEEK_SET);
        const auto got = read(fileFd, &text[0], static_cast<unsigned>(text.size()));
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        // Descriptor 2 shares this file offset while watching. Without the rewind, the next write
        // after the truncation would start at the old offset and leave a gap of zero bytes in
        // front.
        lseek(fileFd, 0, SEEK_SET);
#if defined(_WIN32)
        _chsize(fileFd, 0);
#else
        if (ftruncate(fileFd, 0) != 0) {
        }
#endif
        return text;
    }
};

Capture& TheCapture()
{
    static Capture capture;
    return capture;
}

#if defined(RECIPLINE_FUZZ_SANITIZED)
// A sanitizer report written while standard error was caught would be
// lost with the process: hand it on before the process ends.
void PassOnReport()
{
    Capture& c = TheCapture();
    // Read before Stop, which clears the flag.
    const bool was = c.watching;
    c.Stop();
    if (!was) return;
    const std::string report = c.Take();
    if (!report.empty() && write(2, report.data(), static_cast<unsigned>(report.size())) < 0) {
    }
}
#endif

const char* g_pszTarget = "fuzz target";

std::string Show(const std::optional<std::string>& s)
{
    return s ? "\"" + Printable(*s) + "\"" : std::string("-");
}

std::string Show(const Recipient& r)
{
    return "{" + Show(r.displayName) + ", " + Show(r.addressType) + ", " + Show(r.address) + "}";
}

}  // namespace

void Fail(const char* what, const std::string& detail)
{
    // The message must reach the real standard error; left in the temporary file it would vanish
    // with the abort.
    TheCapture().Stop();
    std::fprintf(stderr, "\n%s: %s\n  %s\n", g_pszTarget, what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// The cut counts input bytes, so the result can be longer than 400 characters. Backslashes are
// doubled to keep a literal "\x1b" in the input distinct from the byte 0x1B, which is shown as
// \x1b (high half 1, low half 11, the letter b).
std::string Printable(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size() && i < 400; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > 400) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

IRecipParser* Parser()
{
    // The initializer runs once, at the first call, and the parser is never released. The
    // sanitizer callback is installed here too, so a caught report is passed on only once this has
    // run.
    static IRecipParser* parser = [] {
#if defined(RECIPLINE_FUZZ_SANITIZED)
        __sanitizer_set_death_callback(PassOnReport);
#endif
        IRecipParser* p = nullptr;
        if (CreateIRecipParser(&p) != S_OK || !p) Fail("CreateIRecipParser handed out no parser");
        return p;
    }();
    return parser;
}

std::vector<Recipient> ReadList(IRecipList* list, const std::string& input)
{
    const std::string where = "input \"" + Printable(input) + "\"";
    int32_t count = -1;
    FUZZ_CHECK(list->GetCount(&count) == S_OK, where);
    FUZZ_CHECK(count >= 0, where);

    std::vector<Recipient> out;
    for (int32_t i = 0; i < count; ++i) {
        IRecip* recip = nullptr;
        FUZZ_CHECK(list->GetAt(i, &recip) == S_OK && recip, where + " at " + std::to_string(i));
        Recipient r;
        std::optional<std::string>* slots[] = {&r.displayName, &r.addressType, &r.address};
        for (int k = 0; k < 3; ++k) {
            // A non-null start value exposes a GetProp that returns S_FALSE without clearing the
            // pointer.
            char* psz = reinterpret_cast<char*>(1);
            const HRESULT hr = recip->GetProp(kServedTags[k], &psz);
            FUZZ_CHECK((hr == S_OK && psz) || (hr == S_FALSE && !psz), where + " at " + std::to_string(i));
            if (psz) *slots[k] = std::string(psz);
            recip->FreeBuffer(psz);
        }
        for (uint32_t tag : {0x3004001Eu, 0x3001001Fu, 0x0E04001Eu}) {
            char* psz = reinterpret_cast<char*>(1);
            FUZZ_CHECK(recip->GetProp(tag, &psz) == S_FALSE && !psz, where);
        }
        recip->Release();
        out.push_back(r);
    }
    // The valid indexes are 0 to count - 1, so both neighbours must be refused; for an empty list
    // the first call asks for index 0.
    IRecip* none = reinterpret_cast<IRecip*>(1);
    FUZZ_CHECK(list->GetAt(count, &none) == E_INVALIDARG, where);
    FUZZ_CHECK(list->GetAt(-1, &none) == E_INVALIDARG, where);

    // What the host cannot see through GetProp: a recipient holds nothing
    // but the three string properties.
    CRecipListImpl* impl = CRecipListImpl::FromInterface(list);
    FUZZ_CHECK(impl != nullptr, where);
    FUZZ_CHECK(impl->List().Count() == static_cast<uint32_t>(count), where);
    size_t i = 0;
    for (const CRecip* recip : impl->List().Recipients()) {
        size_t found = 0;
        for (uint32_t tag : kServedTags) {
            const CProp* prop = recip->Find(tag);
            if (!prop) continue;
            ++found;
            FUZZ_CHECK(PropType(prop->Tag()) == PT_STRING8 && prop->Value().lpszA,
                       where + " property of " + Show(out[i]));
        }
        // Served tags found must account for the whole count: two found on a recipient holding
        // three means one the host could never see.
        FUZZ_CHECK(recip->Count() == found, where + " extra properties on " + Show(out[i]));
        ++i;
    }
    return out;
}

IRecipList* ParseOrFail(const std::string& text)
{
    // A marker no real list can equal, so a Parse that reports success without setting the pointer
    // is caught.
    IRecipList* list = reinterpret_cast<IRecipList*>(1);
    const HRESULT hr = Parser()->Parse(text.c_str(), &list);
    FUZZ_CHECK(hr == S_OK, "Parse of \"" + Printable(text) + "\" returned " + std::to_string(hr));
    FUZZ_CHECK(list && list != reinterpret_cast<IRecipList*>(1),
               "Parse handed out no list for \"" + Printable(text) + "\"");
    return list;
}

BufferResult CallWithBuffer(const BufferCall& call, const std::string& input)
{
    const int32_t kUntouched = 0x5EED5EED;
    const std::string where = "input \"" + Printable(input) + "\"";
    BufferResult result;

    int32_t cch = kUntouched;
    result.hr = call(nullptr, 0, &cch);
    // S_OK to a size query means there is no text at all, unlike an empty text, which asks for one
    // byte. The result keeps written false.
    if (result.hr == S_OK) {
        // Success without text: a real buffer stays as it was too.
        FUZZ_CHECK(cch == kUntouched, where);
        char probe[4] = {'x', 'x', 'x', 'x'};
        int32_t cch2 = kUntouched;
        FUZZ_CHECK(call(probe, 4, &cch2) == S_OK, where);
        FUZZ_CHECK(cch2 == kUntouched && std::memcmp(probe, "xxxx", 4) == 0, where);
        return result;
    }
    if (result.hr != TYPE_E_BUFFERTOOSMALL) {
        FUZZ_CHECK(cch == kUntouched, where + " failure " + std::to_string(result.hr) + " wrote *pcch");
        return result;
    }
    FUZZ_CHECK(cch >= 1, where);

    const size_t kGuard = 8;
    // The size includes the terminator. For "abc" cch is 4 and the buffer 12 bytes: buf[3] must be
    // zero, and bytes 4 to 11 must still hold the fill.
    std::vector<char> buf(static_cast<size_t>(cch) + kGuard, '\xA5');
    int32_t cch2 = kUntouched;
    result.hr = call(buf.data(), cch, &cch2);
    FUZZ_CHECK(result.hr == S_OK, where + " size query and real call disagree: " + std::to_string(result.hr));
    FUZZ_CHECK(cch2 == cch, where + " size " + std::to_string(cch) + " then " + std::to_string(cch2));
    FUZZ_CHECK(buf[cch - 1] == '\0' && std::strlen(buf.data()) == static_cast<size_t>(cch - 1), where);
    for (size_t i = static_cast<size_t>(cch); i < buf.size(); ++i)
        FUZZ_CHECK(buf[i] == '\xA5', where + " wrote past the text");
    result.written = true;
    result.text.assign(buf.data(), static_cast<size_t>(cch - 1));

    // With cch 1, one byte short would be cb = 0, which is the size query already made.
    if (cch > 1) {
        std::vector<char> shortBuf(static_cast<size_t>(cch - 1) + kGuard, '\x5A');
        int32_t cch3 = kUntouched;
        FUZZ_CHECK(call(shortBuf.data(), cch - 1, &cch3) == TYPE_E_BUFFERTOOSMALL, where);
        FUZZ_CHECK(cch3 == cch, where);
        for (char c : shortBuf) FUZZ_CHECK(c == '\x5A', where + " wrote into a buffer too small");
    }
    return result;
}

// Watches do not nest: an inner one starts nothing, and its end stops the catching for the outer
// one as well.
StderrWatch::StderrWatch()
{
    TheCapture().Start();
}

StderrWatch::~StderrWatch()
{
    TheCapture().Stop();
}

void CheckStderrQuiet(const std::string& input)
{
    // Stopping first flushes pending output into the file, so Take sees it. If no temporary file
    // could be made, the text is empty and the check passes.
    TheCapture().Stop();
    const std::string text = TheCapture().Take();
    if (!text.empty())
        Fail("the library wrote to standard error",
             "\"" + Printable(text) + "\" for input \"" + Printable(input) + "\"");
}

std::string TakeStderr()
{
    TheCapture().Stop();
    return TheCapture().Take();
}

// Empty input gives one empty piece. With maxParts 2, the bytes a 0 b 0 c give "a" and "b"; the
// second zero ends the split and c is dropped.
std::vector<std::string> SplitAtZero(const uint8_t* data, size_t size, size_t maxParts)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (parts.size() == maxParts) break;
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    return parts;
}

// The recipients must be those read from this same list, since the expected code is worked out
// from them.
BufferResult FormatAndCheck(IRecipList* list, const std::vector<Recipient>& recips, int32_t nStyle, int32_t nFlags,
                            const std::string& input)
{
    const BufferResult r = CallWithBuffer(
        [&](char* buf, int32_t cb, int32_t* pcch) { return Parser()->Format(list, nStyle, nFlags, buf, cb, pcch); },
        input);
    bool bAllFormattable = true;
    for (const Recipient& recip : recips) bAllFormattable = bAllFormattable && Formattable(recip);
    const std::string where = "Format style " + std::to_string(nStyle) + " flags " + std::to_string(nFlags) + " of \"" +
                              Printable(input) + "\" returned " + std::to_string(r.hr);
    // Tested before the style, because an empty list succeeds even with a style out of range, and
    // must hand out an empty text rather than none.
    if (recips.empty()) {
        FUZZ_CHECK(r.hr == S_OK && r.written && r.text.empty(), where);
    } else if (nStyle < 0 || nStyle > 3) {
        // Which of the two refusals comes first is the recipient
        // formatter's business.
        FUZZ_CHECK(r.hr == E_INVALIDARG || (!bAllFormattable && r.hr == E_UNEXPECTED), where);
    } else if (!bAllFormattable) {
        FUZZ_CHECK(r.hr == E_UNEXPECTED, where);
    } else {
        FUZZ_CHECK(r.hr == S_OK && r.written, where);
    }
    return r;
}

void SetTargetName(const char* pszName)
{
    // Only the pointer is kept, so the name must outlive every later check; the targets pass
    // string literals.
    g_pszTarget = pszName;
}

}  // namespace fuzz
