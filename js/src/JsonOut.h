// JsonOut.h: the results the binding hands to JavaScript, written as JSON
// text (one TextDecoder call and one JSON.parse on the JavaScript side, the
// cheapest way across). Strings are UTF-8; a byte that is not part of a
// valid UTF-8 character becomes U+FFFD, as a JavaScript string cannot hold
// it.
//
// A plain writer over one string; it belongs to the thread that writes.
#ifndef RECIPLINE_JS_JSONOUT_H
#define RECIPLINE_JS_JSONOUT_H

#include <optional>
#include <string>

class JsonOut {
public:
    explicit JsonOut(std::string* pOut) : m_out(*pOut) { m_out.clear(); }
    void Raw(const char* psz) { m_out += psz; }
    void Raw(char c) { m_out += c; }
    void String(const std::string& text);
    void String(const std::optional<std::string>& text);
    void Number(long long n) { m_out += std::to_string(n); }
    // "key": with the comma before it when it is not the first.
    void Key(const char* pszKey, bool first = false);

private:
    std::string& m_out;
};

#endif
