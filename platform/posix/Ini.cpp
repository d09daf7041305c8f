// Ini.cpp: an INI-format reader and writer with the behaviour of the
// Windows profile functions for what the library uses: one value of a key
// in a section, missing equals empty, a missing section or key added on
// write, and a file marked FF FE kept UTF-16LE. Lines are "[section]" and
// "key=value"; anything else is kept as it is and otherwise ignored.
//
// The file is held as its own code units: 16-bit units after an FF FE or
// FE FF mark, otherwise one unit per byte, whatever the bytes are (UTF-8,
// Latin-1, a stray zero). A write edits those units in place, the value of
// its one key or one inserted line, and stores them back in the same form,
// so every other byte of the file stays as it was. A file that cannot be
// held whole that way is never written: UTF-16 without its mark, which
// reads as holding nothing, and an odd byte after a UTF-16 mark, which
// reads without it.
//
// Writes are serialised, in this process by a mutex and across processes by
// an flock on "<file>.lock" beside the file, and each one reads the file
// anew under that lock; the new text goes to a temporary file made with
// mkstemp in the same directory and is renamed over the old one, so that a
// reader sees the old text or the new, never half of it, and a link
// planted in the directory is never written through.
#include "Ini.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "../Platform.h"
#include "FileMode.h"
#include "FileSizeLimit.h"
#include "LockFile.h"

namespace plat {
namespace ini {

namespace {

enum class Encoding { Bytes, Utf16Le, Utf16Be };

struct IniText {
    bool bExists = false;
    bool bWhole = true;  // false: the file is not ours to rewrite
    Encoding encoding = Encoding::Bytes;
    size_t markUnits = 0;  // units of the mark at the start
    std::u16string units;  // bytes as units, or UTF-16 units
};

bool ReadBytes(const std::string& file, std::string& bytes, bool& bExists)
{
    bExists = false;
    FILE* f = std::fopen(file.c_str(), "rbe");
    if (!f) return errno == ENOENT;
    bExists = true;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// False when the file exists but cannot be read.
bool Load(const std::string& file, IniText& text)
{
    std::string bytes;
    if (!ReadBytes(file, bytes, text.bExists)) return false;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
        text.encoding = b(0) == 0xFF ? Encoding::Utf16Le : Encoding::Utf16Be;
        text.markUnits = 1;
        text.bWhole = bytes.size() % 2 == 0;
        const bool le = text.encoding == Encoding::Utf16Le;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.units.push_back(static_cast<char16_t>(le ? (b(i) | (b(i + 1) << 8)) : ((b(i) << 8) | b(i + 1))));
        return true;
    }
    // An INI file starts with text, never with a zero byte: a zero in one
    // of the first two bytes is UTF-16 without its mark, which we cannot
    // tell from other bytes for sure.
    if (bytes.size() >= 2 && (b(0) == 0 || b(1) == 0)) {
        text.bWhole = false;
        return true;
    }
    text.encoding = Encoding::Bytes;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) text.markUnits = 3;
    text.units.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) text.units.push_back(b(i));
    return true;
}

// Names and values as the file's units: UTF-16 as it is, or its UTF-8
// bytes one per unit.
std::u16string ToUnits(const IniText& text, const std::u16string& s)
{
    if (text.encoding != Encoding::Bytes) return s;
    std::vector<char> narrow(s.size() * 3 + 1);
    WideToUtf8(s.c_str(), narrow.data(), narrow.size());
    std::u16string units;
    for (const char* p = narrow.data(); *p; ++p) units.push_back(static_cast<unsigned char>(*p));
    return units;
}

std::u16string FromUnits(const IniText& text, const std::u16string& units)
{
    if (text.encoding != Encoding::Bytes) return units;
    std::string narrow;
    for (char16_t u : units)
        if (u) narrow.push_back(static_cast<char>(u));
    std::vector<WChar> wide(narrow.size() + 1);
    Utf8ToWide(narrow.c_str(), wide.data(), wide.size());
    return std::u16string(wide.data());
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// [b, e) trimmed of blanks.
void Trim(const std::u16string& s, size_t& b, size_t& e)
{
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
}

bool SameName(const std::u16string& s, size_t b, size_t e, const std::u16string& name)
{
    if (e - b != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t x = s[b + i], y = name[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// One line: [begin, end) is its text without the line end, next the start
// of the line after it (past "\n").
struct Line {
    size_t begin, end, next;
};

bool NextLine(const std::u16string& s, size_t pos, Line& line)
{
    if (pos >= s.size()) return false;
    size_t lf = s.find(u'\n', pos);
    line.begin = pos;
    line.next = lf == std::u16string::npos ? s.size() : lf + 1;
    line.end = lf == std::u16string::npos ? s.size() : lf;
    if (line.end > line.begin && s[line.end - 1] == u'\r') --line.end;
    return true;
}

// The name of a "[name]" line.
bool SectionOf(const std::u16string& s, const Line& line, size_t& b, size_t& e)
{
    b = line.begin;
    e = line.end;
    Trim(s, b, e);
    if (b == e || s[b] != u'[') return false;
    ++b;
    for (size_t i = b; i < e; ++i)
        if (s[i] == u']') {
            e = i;
            break;
        }
    Trim(s, b, e);
    return true;
}

// The key of a "key=value" line and where its "=" is.
bool KeyOf(const std::u16string& s, const Line& line, size_t& b, size_t& e, size_t& eq)
{
    for (eq = line.begin; eq < line.end && s[eq] != u'='; ++eq) {
    }
    if (eq == line.end) return false;
    b = line.begin;
    e = eq;
    Trim(s, b, e);
    return true;
}

// The start of the line after the section's header, or npos.
size_t FindSection(const IniText& text, const std::u16string& section)
{
    Line line;
    size_t b, e;
    for (size_t pos = text.markUnits; NextLine(text.units, pos, line); pos = line.next)
        if (SectionOf(text.units, line, b, e) && SameName(text.units, b, e, section)) return line.next;
    return std::u16string::npos;
}

// The key's line within the section that starts at pos.
bool FindKey(const IniText& text, size_t pos, const std::u16string& key, Line& found, size_t& eq)
{
    Line line;
    size_t b, e;
    for (; NextLine(text.units, pos, line); pos = line.next) {
        if (SectionOf(text.units, line, b, e)) return false;
        if (KeyOf(text.units, line, b, e, eq) && SameName(text.units, b, e, key)) {
            found = line;
            return true;
        }
    }
    return false;
}

std::string ToBytes(const IniText& text)
{
    std::string bytes;
    bytes.reserve(text.units.size() * (text.encoding == Encoding::Bytes ? 1 : 2));
    for (char16_t u : text.units) {
        if (text.encoding == Encoding::Bytes) {
            bytes.push_back(static_cast<char>(u));
        } else if (text.encoding == Encoding::Utf16Le) {
            bytes.push_back(static_cast<char>(u & 0xFF));
            bytes.push_back(static_cast<char>(u >> 8));
        } else {
            bytes.push_back(static_cast<char>(u >> 8));
            bytes.push_back(static_cast<char>(u & 0xFF));
        }
    }
    return bytes;
}

bool Store(const std::string& file, const IniText& text)
{
    const std::string bytes = ToBytes(text);
    std::vector<char> temp(file.begin(), file.end());
    const char kSuffix[] = ".XXXXXX";
    temp.insert(temp.end(), kSuffix, kSuffix + sizeof kSuffix);
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The new file takes the old one's mode and, where we may give it,
    // its owner.
    struct stat st;
    if (stat(file.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        }
    } else {
        fchmod(fd, posix::NewFileMode());
    }
    bool ok = posix::WithinFileSizeLimit(fd, bytes.size());
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) ok = false;
    if (!ok || rename(temp.data(), file.c_str()) != 0) {
        unlink(temp.data());
        return false;
    }
    return true;
}

// Serialises writers of one file: threads of this process through the
// mutex (one for every file; writes are rare and short), processes through
// the lock file. Waits up to about two seconds for another process.
std::mutex g_WriteMutex;

class CWriteLock {
public:
    explicit CWriteLock(const std::string& file) : m_lock(g_WriteMutex, std::defer_lock)
    {
        try {
            m_lock.lock();
        } catch (const std::exception&) {
            return;
        }
        const std::string lockPath = file + ".lock";
        m_fd = posix::OpenLockFile(lockPath.c_str());
        if (m_fd < 0) return;
        for (int i = 0; i < 1000; ++i) {
            if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_bHeld = true;
                return;
            }
            if (errno != EINTR && errno != EWOULDBLOCK) return;
            if (errno == EWOULDBLOCK) SleepMs(2);
        }
    }
    ~CWriteLock()
    {
        if (m_fd >= 0) close(m_fd);  // drops the flock
    }
    CWriteLock(const CWriteLock&) = delete;
    CWriteLock& operator=(const CWriteLock&) = delete;

    bool Held() const { return m_bHeld; }

private:
    std::unique_lock<std::mutex> m_lock;
    int m_fd = -1;
    bool m_bHeld = false;
};

// The line end of the line at [b, next): "\r\n" unless it has a bare "\n".
std::u16string LineEnd(const std::u16string& s, const Line& line)
{
    if (line.next > line.end && line.next - line.end == 1 && s[line.end] == u'\n') return u"\n";
    return u"\r\n";
}

}  // namespace

bool ReadValue(const std::string& file, const std::u16string& section, const std::u16string& key, std::u16string& value)
{
    try {
        IniText text;
        // A file we would not rewrite is still read as far as it can be:
        // UTF-16 without its mark holds no units at all.
        if (!Load(file, text) || !text.bExists) return false;
        const size_t start = FindSection(text, ToUnits(text, section));
        Line line;
        size_t eq;
        if (start == std::u16string::npos || !FindKey(text, start, ToUnits(text, key), line, eq)) return false;
        size_t b = eq + 1, e = line.end;
        Trim(text.units, b, e);
        const std::u16string& s = text.units;
        if (e - b >= 2 && (s[b] == u'"' || s[b] == u'\'') && s[e - 1] == s[b]) {
            ++b;
            --e;
        }
        value = FromUnits(text, s.substr(b, e - b));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteValue(const std::string& file, const std::u16string& section, const std::u16string& key,
                const std::u16string& value)
{
    try {
        CWriteLock lock(file);
        if (!lock.Held()) return false;
        IniText text;
        if (!Load(file, text) || !text.bWhole) return false;
        const std::u16string uSection = ToUnits(text, section), uKey = ToUnits(text, key),
                             uValue = ToUnits(text, value);
        std::u16string& s = text.units;

        const size_t start = FindSection(text, uSection);
        if (start == std::u16string::npos) {
            // A new section at the end, after a line end of its own.
            if (s.size() > text.markUnits && s.back() != u'\n') s += u"\r\n";
            s += u"[" + uSection + u"]\r\n" + uKey + u"=" + uValue + u"\r\n";
            return Store(file, text);
        }
        Line line;
        size_t eq;
        if (FindKey(text, start, uKey, line, eq)) {
            // Only the value changes; the key and its "=" stay as written.
            s.replace(eq + 1, line.end - (eq + 1), uValue);
            return Store(file, text);
        }
        // A new key after the section's last line that is not blank.
        size_t insertAt = start;
        std::u16string end = u"\r\n";
        Line header;
        size_t b, e;
        for (size_t pos = text.markUnits; NextLine(s, pos, header); pos = header.next)
            if (header.next == start) {
                end = LineEnd(s, header);
                break;
            }
        for (size_t pos = start; NextLine(s, pos, line); pos = line.next) {
            if (SectionOf(s, line, b, e)) break;
            b = line.begin;
            e = line.end;
            Trim(s, b, e);
            if (b != e) insertAt = line.next;
        }
        std::u16string added = uKey + u"=" + uValue + end;
        if (insertAt > 0 && s[insertAt - 1] != u'\n') added = end + added;
        s.insert(insertAt, added);
        return Store(file, text);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace ini
}  // namespace plat
