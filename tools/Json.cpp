// Json.cpp: writing and reading the JSON form of a recipient list.
#include "Json.h"

#include <cstdio>

namespace {

const char kDisplayName[] = "display_name";
const char kAddressType[] = "address_type";
const char kAddress[] = "address";

void AppendMember(std::string* pOut, bool* pFirst, const char* pszKey, const std::optional<std::string>& value)
{
    if (!value) return;
    if (!*pFirst) *pOut += ',';
    *pFirst = false;
    *pOut += JsonString(pszKey);
    *pOut += ':';
    *pOut += JsonString(*value);
}

// A recursive-descent reader for exactly the shape above.
class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    bool ReadRecipients(std::vector<Recipient>* pRecipients)
    {
        pRecipients->clear();
        bool seen = false;
        if (!Expect('{')) return false;
        if (!Peek('}')) {
            do {
                std::string key;
                size_t keyPos = 0;
                if (!ReadKey(&key, &keyPos)) return false;
                if (key != "recipients") return Fail("unknown key \"" + key + "\"", keyPos);
                if (seen) return Fail("\"recipients\" given twice", keyPos);
                seen = true;
                if (!ReadArray(pRecipients)) return false;
            } while (Accept(','));
        }
        if (!Expect('}')) return false;
        SkipBlanks();
        if (m_pos != m_text.size()) return Fail("text after the object");
        if (!seen) return Fail("no \"recipients\" array");
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    bool ReadArray(std::vector<Recipient>* pRecipients)
    {
        if (!Expect('[')) return false;
        if (Accept(']')) return true;
        do {
            Recipient r;
            if (!ReadRecipient(&r)) return false;
            pRecipients->push_back(std::move(r));
        } while (Accept(','));
        return Expect(']');
    }

    bool ReadRecipient(Recipient* pRecipient)
    {
        if (!Expect('{')) return false;
        if (Accept('}')) return true;
        do {
            std::string key;
            size_t keyPos = 0;
            if (!ReadKey(&key, &keyPos)) return false;
            std::optional<std::string>* pSlot = key == kDisplayName   ? &pRecipient->displayName
                                                : key == kAddressType ? &pRecipient->addressType
                                                : key == kAddress     ? &pRecipient->address
                                                                      : nullptr;
            if (!pSlot) return Fail("unknown key \"" + key + "\"", keyPos);
            if (*pSlot) return Fail("\"" + key + "\" given twice", keyPos);
            std::string value;
            if (!ReadString(&value)) return false;
            *pSlot = std::move(value);
        } while (Accept(','));
        return Expect('}');
    }

    // A key and its colon; *pPos is where the key begins, for messages.
    bool ReadKey(std::string* pKey, size_t* pPos)
    {
        SkipBlanks();
        *pPos = m_pos;
        return ReadString(pKey) && Expect(':');
    }

    bool ReadString(std::string* pOut)
    {
        if (!Expect('"')) return false;
        pOut->clear();
        while (m_pos < m_text.size()) {
            unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20) return Fail("a control byte inside a string must be escaped");
            if (c != '\\') {
                *pOut += static_cast<char>(c);
                ++m_pos;
                continue;
            }
            size_t escapePos = m_pos;
            if (++m_pos >= m_text.size()) break;
            char e = m_text[m_pos++];
            switch (e) {
            case '"': *pOut += '"'; break;
            case '\\': *pOut += '\\'; break;
            case '/': *pOut += '/'; break;
            case 'b': *pOut += '\b'; break;
            case 'f': *pOut += '\f'; break;
            case 'n': *pOut += '\n'; break;
            case 'r': *pOut += '\r'; break;
            case 't': *pOut += '\t'; break;
            case 'u': {
                unsigned value = 0;
                if (!ReadHex4(&value)) return false;
                if (value == 0) return Fail("\\u0000 cannot be part of a zero-terminated text", escapePos);
                if (value > 0xFF) return Fail("\\u escapes above \\u00FF are not single bytes", escapePos);
                *pOut += static_cast<char>(value);
                break;
            }
            default:
                return Fail(std::string("unknown escape \\") + e, escapePos);
            }
        }
        return Fail("unterminated string");
    }

    bool ReadHex4(unsigned* pValue)
    {
        for (int i = 0; i < 4; ++i, ++m_pos) {
            if (m_pos >= m_text.size()) return Fail("\\u needs four hexadecimal digits");
            char c = m_text[m_pos];
            unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                             : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                             : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                    : 16u;
            if (digit == 16) return Fail("\\u needs four hexadecimal digits");
            *pValue = *pValue * 16 + digit;
        }
        return true;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r' || m_text[m_pos] == '\n')) {
            ++m_pos;
        }
    }

    bool Peek(char c)
    {
        SkipBlanks();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }

    bool Accept(char c)
    {
        if (!Peek(c)) return false;
        ++m_pos;
        return true;
    }

    bool Expect(char c)
    {
        if (Accept(c)) return true;
        return Fail(std::string("expected '") + c + "'");
    }

    bool Fail(const std::string& what) { return Fail(what, m_pos); }

    // Positions are counted from 1 in messages, as editors count columns.
    bool Fail(const std::string& what, size_t pos)
    {
        if (m_error.empty()) m_error = what + " at byte " + std::to_string(pos + 1);
        return false;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    std::string m_error;
};

}  // namespace

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string RecipientsToJson(const std::vector<Recipient>& recipients)
{
    std::string out = "{\"recipients\":[";
    for (size_t i = 0; i < recipients.size(); ++i) {
        if (i) out += ',';
        out += '{';
        bool first = true;
        AppendMember(&out, &first, kDisplayName, recipients[i].displayName);
        AppendMember(&out, &first, kAddressType, recipients[i].addressType);
        AppendMember(&out, &first, kAddress, recipients[i].address);
        out += '}';
    }
    out += "]}";
    return out;
}

bool RecipientsFromJson(const std::string& json, std::vector<Recipient>* pRecipients, std::string* pError)
{
    Reader reader(json);
    if (reader.ReadRecipients(pRecipients)) return true;
    *pError = reader.Error();
    return false;
}
