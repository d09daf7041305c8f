// Ini.cpp: an INI-format reader and writer with the behaviour of the
// Windows profile functions for what the library uses: one value of a key
// in a section, missing equals empty, a missing section or key added on
// write, and a file marked FF FE kept UTF-16LE. Lines are "[section]" and
// "key=value"; anything else is kept as it is and otherwise ignored.
#include "Ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <vector>

#include "../Platform.h"

namespace plat {
namespace ini {

namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16Le };

struct IniText {
    Encoding encoding = Encoding::Utf8;
    std::vector<std::u16string> lines;
};

bool ReadBytes(const std::string& file, std::string& bytes)
{
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return true;
}

std::u16string FromUtf8(const char* s, size_t cb)
{
    std::string copy(s, cb);
    std::vector<WChar> wide(cb + 1);
    Utf8ToWide(copy.c_str(), wide.data(), wide.size());
    return std::u16string(wide.data());
}

std::string ToUtf8(const std::u16string& s)
{
    std::vector<char> narrow(s.size() * 3 + 1);
    WideToUtf8(s.c_str(), narrow.data(), narrow.size());
    return std::string(narrow.data());
}

bool Load(const std::string& file, IniText& text)
{
    std::string bytes;
    if (!ReadBytes(file, bytes)) return false;
    std::u16string all;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.encoding = Encoding::Utf16Le;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            all.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.encoding = Encoding::Utf8Bom;
        all = FromUtf8(bytes.data() + 3, bytes.size() - 3);
    } else {
        all = FromUtf8(bytes.data(), bytes.size());
    }
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos) end = all.size();
        std::u16string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        text.lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

std::u16string Trim(const std::u16string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
    return s.substr(b, e - b);
}

bool SameName(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The section name of a "[name]" line.
bool SectionOf(const std::u16string& line, std::u16string& name)
{
    const std::u16string t = Trim(line);
    if (t.empty() || t[0] != u'[') return false;
    const size_t close = t.find(u']');
    name = Trim(t.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
    return true;
}

// The key and value of a "key=value" line.
bool KeyOf(const std::u16string& line, std::u16string& key, std::u16string* value)
{
    const size_t eq = line.find(u'=');
    if (eq == std::u16string::npos) return false;
    key = Trim(line.substr(0, eq));
    if (value) {
        std::u16string v = Trim(line.substr(eq + 1));
        if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// Index of the section's header line, or lines.size().
size_t FindSection(const IniText& text, const std::u16string& section)
{
    std::u16string name;
    for (size_t i = 0; i < text.lines.size(); ++i)
        if (SectionOf(text.lines[i], name) && SameName(name, section)) return i;
    return text.lines.size();
}

bool Store(const std::string& file, const IniText& text)
{
    std::string bytes;
    std::u16string all;
    for (const auto& line : text.lines) {
        all += line;
        all += u"\r\n";
    }
    if (text.encoding == Encoding::Utf16Le) {
        bytes = "\xFF\xFE";
        for (char16_t c : all) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
    } else {
        if (text.encoding == Encoding::Utf8Bom) bytes = "\xEF\xBB\xBF";
        bytes += ToUtf8(all);
    }
    // Written aside and renamed over the old file, so that a reader in
    // another process sees the old text or the new one, never half of it.
    const std::string temp = file + ".tmp." + std::to_string(getpid());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st;
    if (stat(file.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (done != bytes.size() || rename(temp.c_str(), file.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool ReadValue(const std::string& file, const std::u16string& section, const std::u16string& key,
               std::u16string& value)
{
    try {
        IniText text;
        if (!Load(file, text)) return false;
        std::u16string name;
        for (size_t i = FindSection(text, section) + 1; i < text.lines.size(); ++i) {
            if (SectionOf(text.lines[i], name)) break;
            if (KeyOf(text.lines[i], name, &value) && SameName(name, key)) return true;
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteValue(const std::string& file, const std::u16string& section, const std::u16string& key,
                const std::u16string& value)
{
    try {
        IniText text;
        Load(file, text);
        const std::u16string line = key + u"=" + value;
        const size_t head = FindSection(text, section);
        if (head == text.lines.size()) {
            text.lines.push_back(u"[" + section + u"]");
            text.lines.push_back(line);
            return Store(file, text);
        }
        std::u16string name;
        size_t last = head;  // last non-blank line of the section
        size_t i = head + 1;
        for (; i < text.lines.size(); ++i) {
            if (SectionOf(text.lines[i], name)) break;
            if (KeyOf(text.lines[i], name, nullptr) && SameName(name, key)) {
                // The key keeps the spelling it had in the file.
                text.lines[i] = name + u"=" + value;
                return Store(file, text);
            }
            if (!Trim(text.lines[i]).empty()) last = i;
        }
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(last + 1), line);
        return Store(file, text);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace ini
}  // namespace plat
