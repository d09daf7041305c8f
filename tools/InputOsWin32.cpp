// InputOsWin32.cpp: the input side's system calls on Windows (mingw-w64,
// natively or under Wine).
#include <windows.h>
// shellapi.h and the runtime's headers after windows.h, whose types they use.
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "InputOs.h"
#include "Utf8.h"

namespace {

// Gives the command its arguments as UTF-8 and opens files by such paths, converting to and from
// the UTF-16 of Windows with the two helpers here. CommandArguments produces the texts, and
// OpenInputFile turns one back into UTF-16 for the runtime.
std::string Utf8FromWide(const wchar_t* psz)
{
    std::string out;
    for (size_t i = 0; psz[i]; ++i) {
        char32_t code = static_cast<char16_t>(psz[i]);
        // Looking at psz[i + 1] stays inside the text: psz[i] is not zero, so the next unit is at
        // worst the terminator.
        if (code >= 0xD800 && code <= 0xDBFF && psz[i + 1] >= 0xDC00 && psz[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(psz[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(&out, code);
    }
    return out;
}

std::wstring WideFromUtf8(const std::string& text)
{
    std::wstring out;
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t code;
        // A byte that does not decode stands for the code of the same value, FF for U+00FF, and is
        // stepped over so that the loop moves on.
        if (!ReadUtf8(text, &pos, &code)) code = static_cast<unsigned char>(text[pos++]);
        if (code >= 0x10000) {
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D
            // and whose lower ten bits 0x200 give DE00.
            out += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(code);
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> CommandArguments(int argc, char** argv)
{
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide || n != argc) {
        // Not the command line argv was made from: take argv as it is.
        if (wide) LocalFree(wide);
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> args;
    for (int i = 1; i < n; ++i) args.push_back(Utf8FromWide(wide[i]));
    // The array and its strings are one block, freed once after the copies are made.
    LocalFree(wide);
    return args;
}

std::FILE* OpenInputFile(const std::string& path, std::string* pError)
{
    std::FILE* file = _wfopen(WideFromUtf8(path).c_str(), L"rb");
    if (!file) *pError = std::strerror(errno);
    return file;
}

bool InputFileSize(std::FILE* file, uint64_t* pSize)
{
    struct _stati64 st;
    // The 64-bit variant, so that sizes of 4 GB and more are not cut.
    if (_fstati64(_fileno(file), &st) != 0 || !(st.st_mode & _S_IFREG)) return false;
    *pSize = static_cast<uint64_t>(st.st_size);
    return true;
}

bool StandardErrorIsTerminal()
{
    return _isatty(2) != 0;
}
