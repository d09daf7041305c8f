// Json.cpp: writing and reading the JSON form of a recipient list.
#include "Json.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "Utf8.h"

namespace {

// Member names used by both the writer and the reader, so the two sides cannot drift apart in
// spelling.
const char kDisplayName[] = "display_name";
const char kAddressType[] = "address_type";
const char kAddress[] = "address";
const char kFile[] = "file";
const char kMessage[] = "message";
const char kOffset[] = "offset";
const char kField[] = "field";

// \uXXXX, lower-case hexadecimal.
void AppendEscape(std::string* pOut, unsigned value)
{
    // An escape of four digits takes six characters and the zero, seven in all. Callers pass
    // control bytes, DEL or 0xDC80 to 0xDCFF, so four digits are enough.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    *pOut += escape;
}

// Writes one optional member. *pFirst is cleared only when something is written, so leading
// members that are not set leave no stray comma: a recipient with just an address becomes
// {"address":"x"}.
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
    // Recipients go to sink when one is given, else into the record.
    Reader(const std::string& text, RecipientStore* sink) : m_text(text), m_sink(sink) {}

    // Reads the whole text as one object. Members may come in any order, but the recipients array
    // is required and may come only once. On failure the record keeps whatever was read before the
    // fault.
    bool ReadRecord(JsonRecord* pRecord)
    {
        bool seen = false;
        if (!Expect('{')) return false;
        // The brace is only looked at here, since the Expect after the loop consumes it. An empty
        // object gets that far and is then refused for having no recipients.
        if (!Peek('}')) {
            do {
                std::string key;
                size_t keyPos = 0;
                if (!ReadKey(&key, &keyPos)) return false;
                bool ok;
                if (key == "recipients") {
                    if (seen) return Fail("\"recipients\" given twice", keyPos);
                    seen = true;
                    ok = ReadArray(&pRecord->recipients);
                } else if (key == kFile || key == kField) {
                    std::optional<std::string>& slot = key == kFile ? pRecord->file : pRecord->field;
                    if (slot) return Fail("\"" + key + "\" given twice", keyPos);
                    // A continue in a do-while jumps to its condition, so the comma after null is
                    // still taken. The slot stays empty, which means that null followed by the
                    // same key with a value is not counted as a duplicate.
                    if (AcceptNull()) continue;
                    if (!Peek('"')) return WrongType(key, "a string");
                    slot.emplace();
                    ok = ReadString(&*slot);
                } else if (key == kMessage || key == kOffset) {
                    std::optional<uint64_t>& slot = key == kMessage ? pRecord->message : pRecord->offset;
                    if (slot) return Fail("\"" + key + "\" given twice", keyPos);
                    if (AcceptNull()) continue;
                    // Checked before the slot is filled, so that a string or a negative number
                    // gets a message naming the key. For 3.5, ReadCount takes the 3 and the
                    // closing-brace check then fails at the point.
                    if (!PeekDigit()) return WrongType(key, "a whole number");
                    slot.emplace();
                    ok = ReadCount(&*slot);
                } else {
                    // Keys of other tools (jq adds its own) are passed over.
                    ok = SkipValue(0);
                }
                if (!ok) return false;
            } while (Accept(','));
        }
        if (!Expect('}')) return false;
        // Blanks after the object are allowed, a line end among them; anything else there is an
        // error, so a text holds exactly one object.
        SkipBlanks();
        if (m_pos != m_text.size()) return Fail("text after the object");
        if (!seen) return Fail("no \"recipients\" array");
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    // Reads the array one recipient at a time. With a sink, each is handed over as soon as it is
    // complete, so the vector stays empty and the recipients before a fault have already been
    // added when the read fails.
    bool ReadArray(std::vector<Recipient>* pRecipients)
    {
        if (!Expect('[')) return false;
        if (Accept(']')) return true;
        do {
            Recipient r;
            if (!ReadRecipient(&r)) return false;
            if (m_sink) {
                m_sink->Add(r);
            } else {
                pRecipients->push_back(std::move(r));
            }
        } while (Accept(','));
        return Expect(']');
    }

    // Reads one recipient object. An empty object is accepted and gives a recipient with no
    // property set.
    bool ReadRecipient(Recipient* pRecipient)
    {
        if (!Expect('{')) return false;
        if (Accept('}')) return true;
        do {
            std::string key;
            size_t keyPos = 0;
            if (!ReadKey(&key, &keyPos)) return false;
            // Picks the member to fill from the key; a null pointer marks an unknown key, whose
            // value is skipped.
            std::optional<std::string>* pSlot = key == kDisplayName   ? &pRecipient->displayName
                                                : key == kAddressType ? &pRecipient->addressType
                                                : key == kAddress     ? &pRecipient->address
                                                                      : nullptr;
            if (!pSlot) {
                if (!SkipValue(0)) return false;
                continue;
            }
            // Only a string fills the slot, even an empty one, so this refuses a second value but
            // not one that follows null.
            if (*pSlot) return Fail("\"" + key + "\" given twice", keyPos);
            // null is a property that is not set, as jq writes a missing key.
            if (AcceptNull()) continue;
            if (!Peek('"')) return WrongType(key, "a string");
            std::string value;
            if (!ReadString(&value)) return false;
            *pSlot = std::move(value);
        } while (Accept(','));
        return Expect('}');
    }

    // A key and its colon; *pPos is where the key begins, for messages.
    bool ReadKey(std::string* pKey, size_t* pPos)
    {
        // Blanks are skipped before the position is noted, so a message about the key points at
        // its opening quote.
        SkipBlanks();
        *pPos = m_pos;
        return ReadString(pKey) && Expect(':');
    }

    // Decodes a string literal into *pOut, replacing what was there. Blanks before the opening
    // quote are skipped; after it every byte counts. On failure *pOut may hold the part decoded so
    // far.
    bool ReadString(std::string* pOut)
    {
        if (!Expect('"')) return false;
        pOut->clear();
        while (m_pos < m_text.size()) {
            // Unsigned, so that bytes from 0x80 up do not turn negative where char is signed and
            // get refused as control bytes below.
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
            // Remembered before the escape is consumed, so that messages point at its backslash
            // and not past it.
            size_t escapePos = m_pos;
            // A backslash as the last byte leaves the loop and is reported as an unterminated
            // string.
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
                // A high half carries the upper ten bits of a code point above 0xFFFF, and the low
                // half the lower ten.
                if (value >= 0xD800 && value <= 0xDBFF) {
                    // A pair: the low half must follow at once.
                    unsigned low = 0;
                    if (m_pos + 1 < m_text.size() && m_text[m_pos] == '\\' && m_text[m_pos + 1] == 'u') {
                        size_t lowPos = m_pos;
                        m_pos += 2;
                        if (!ReadHex4(&low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) m_pos = lowPos;
                    }
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Fail("\\u" + Hex4(value) + " is half of a surrogate pair without its other half",
                                    escapePos);
                    AppendUtf8(pOut, 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00));
                } else if (value >= 0xDC80 && value <= 0xDCFF) {
                    // A byte that is not UTF-8, as the writer escapes it.
                    *pOut += static_cast<char>(value - 0xDC00);
                } else if (value >= 0xDC00 && value <= 0xDFFF) {
                    return Fail("\\u" + Hex4(value) + " is half of a surrogate pair without its other half", escapePos);
                } else {
                    AppendUtf8(pOut, value);
                }
                break;
            }
            default: return Fail(std::string("unknown escape \\") + e, escapePos);
            }
        }
        return Fail("unterminated string");
    }

    static std::string Hex4(unsigned value)
    {
        char text[8];
        std::snprintf(text, sizeof text, "%04x", value);
        return text;
    }

    // A non-negative whole number, as message indexes and offsets are.
    bool ReadCount(uint64_t* pValue)
    {
        SkipBlanks();
        size_t start = m_pos;
        *pValue = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            unsigned digit = unsigned(m_text[m_pos] - '0');
            // Tests for overflow before multiplying, since unsigned arithmetic would wrap
            // silently. With 1844674407370955161 read so far, a next digit 5 gives exactly
            // UINT64_MAX and passes; for 6 the limit drops to 1844674407370955160 and the number
            // is refused.
            if (*pValue > (UINT64_MAX - digit) / 10) return Fail("number too large", start);
            *pValue = *pValue * 10 + digit;
            ++m_pos;
        }
        if (m_pos == start) return Fail("expected a whole number");
        // JSON allows a leading zero only in 0 itself, so 0 passes and 07 does not.
        if (m_pos - start > 1 && m_text[start] == '0') return Fail("a number with a leading zero", start);
        return true;
    }

    // Reads exactly four digits in either case and leaves m_pos after them; the caller has already
    // consumed the backslash and the u.
    bool ReadHex4(unsigned* pValue)
    {
        *pValue = 0;
        for (int i = 0; i < 4; ++i, ++m_pos) {
            if (m_pos >= m_text.size()) return Fail("\\u needs four hexadecimal digits");
            char c = m_text[m_pos];
            // 16 is no digit value, so it marks a character that is not hexadecimal.
            unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                             : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                             : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                    : 16u;
            if (digit == 16) return Fail("\\u needs four hexadecimal digits");
            *pValue = *pValue * 16 + digit;
        }
        return true;
    }

    // Consumes null if it comes next; otherwise only blanks are consumed, and the caller can go on
    // to test for another kind of value.
    bool AcceptNull()
    {
        SkipBlanks();
        // compare throws when the position is past the end of the text. m_pos never exceeds the
        // size, and at the end itself the comparison just fails.
        if (m_text.compare(m_pos, 4, "null") != 0) return false;
        m_pos += 4;
        return true;
    }

    bool PeekDigit()
    {
        SkipBlanks();
        return m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9';
    }

    bool WrongType(const std::string& key, const char* pszWanted)
    {
        return Fail("the value of \"" + key + "\" is not " + pszWanted + " or null");
    }

    // Any JSON value, read for its syntax and dropped.
    bool SkipValue(int depth)
    {
        // Each level of nesting is a level of recursion, so the limit keeps a long run of opening
        // brackets from exhausting the stack. Callers start at 0, and a value at depth 65 is
        // refused.
        if (depth > 64) return Fail("values nested too deeply");
        SkipBlanks();
        if (m_pos >= m_text.size()) return Fail("expected a value");
        const char c = m_text[m_pos];
        if (c == '"') {
            // The string is decoded although nobody wants it, so bad escapes are errors under
            // unknown keys too.
            std::string ignored;
            return ReadString(&ignored);
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_pos;
            if (Accept(close)) return true;
            do {
                // Objects and arrays share this loop; only an object has a key and colon before
                // each value. Keys are not compared here, so duplicates inside a skipped object
                // pass.
                if (c == '{') {
                    std::string key;
                    size_t keyPos = 0;
                    if (!ReadKey(&key, &keyPos)) return false;
                }
                if (!SkipValue(depth + 1)) return false;
            } while (Accept(','));
            return Expect(close);
        }
        for (const char* pszWord : {"true", "false", "null"}) {
            const size_t n = std::char_traits<char>::length(pszWord);
            // Only the word's own length is compared. Letters that follow it, as in nullx, are
            // caught by the caller, which then finds neither a comma nor a closing bracket.
            if (m_text.compare(m_pos, n, pszWord) == 0) {
                m_pos += n;
                return true;
            }
        }
        // A number: -, digits, a fraction and an exponent.
        const size_t start = m_pos;
        if (m_text[m_pos] == '-') ++m_pos;
        size_t digits = 0;
        while (m_pos < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '.' ||
                m_text[m_pos] == 'e' || m_text[m_pos] == 'E' || m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
            ++m_pos;
            ++digits;
        }
        if (digits == 0 || !std::isdigit(static_cast<unsigned char>(m_text[start == m_pos ? start : m_pos - 1]))) {
            m_pos = start;
            return Fail("expected a value");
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

    // Tests the next byte after any blanks without consuming it. Blanks are skipped for good, so
    // an error raised after a failed test points at the offending token.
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

    // Like Accept, but a missing character is an error that ends the read.
    bool Expect(char c)
    {
        if (Accept(c)) return true;
        return Fail(std::string("expected '") + c + "'");
    }

    bool Fail(const std::string& what) { return Fail(what, m_pos); }

    // Positions are counted from 1 in messages, as editors count columns.
    bool Fail(const std::string& what, size_t pos)
    {
        // Only the first fault is kept, as it is the one nearest the cause. Every Fail returns
        // false, so callers can report and leave in one return statement.
        if (m_error.empty()) m_error = what + " at byte " + std::to_string(pos + 1);
        return false;
    }

    // A reference, not a copy: the text must outlive the reader and stay unchanged while it reads.
    const std::string& m_text;
    // Not owned; null when recipients go into the record.
    RecipientStore* m_sink;
    // Next byte to read, from 0 up to the size of the text.
    size_t m_pos = 0;
    std::string m_error;
};

}  // namespace

// Walks the text once: ASCII bytes are escaped or copied one by one, and longer sequences are
// copied whole when they are valid UTF-8.
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    size_t pos = 0;
    while (pos < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        char32_t code;
        size_t start = pos;
        if (c >= 0x80) {
            // A successful read moves pos past the character, so the bytes from start to pos are
            // copied unchanged.
            if (ReadUtf8(text, &pos, &code)) {
                out.append(text, start, pos - start);
            } else {
                AppendEscape(&out, 0xDC00 + c);
                ++pos;
            }
            continue;
        }
        ++pos;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                AppendEscape(&out, c);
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
    JsonRecord record;
    record.recipients = recipients;
    return RecordToJson(record);
}

std::string RecordToJson(const JsonRecord& record)
{
    // Built from the same pieces that a piecewise writer uses, so both ways give identical text.
    std::string out = RecordJsonStart(record);
    const std::vector<Recipient>& recipients = record.recipients;
    for (size_t i = 0; i < recipients.size(); ++i) AppendRecipientJson(&out, recipients[i], i == 0);
    out += kRecordJsonEnd;
    return out;
}

std::string RecordJsonStart(const JsonRecord& record)
{
    std::string out = "{";
    // Each member here can end in a comma without a check, because the recipients array always
    // follows.
    if (record.file) out += JsonString(kFile) + ":" + JsonString(*record.file) + ",";
    if (record.message) out += JsonString(kMessage) + ":" + std::to_string(*record.message) + ",";
    if (record.offset) out += JsonString(kOffset) + ":" + std::to_string(*record.offset) + ",";
    if (record.messageId) out += "\"message_id\":" + JsonString(*record.messageId) + ",";
    if (record.subject) out += "\"subject\":" + JsonString(*record.subject) + ",";
    if (record.date) out += "\"date\":" + JsonString(*record.date) + ",";
    if (record.field) out += JsonString(kField) + ":" + JsonString(*record.field) + ",";
    out += "\"recipients\":[";
    return out;
}

void AppendRecipientJson(std::string* pOut, const Recipient& recipient, bool first)
{
    if (!first) *pOut += ',';
    *pOut += '{';
    // Starts afresh for each recipient; the comma between recipients depends on the argument first
    // instead.
    bool firstMember = true;
    AppendMember(pOut, &firstMember, kDisplayName, recipient.displayName);
    AppendMember(pOut, &firstMember, kAddressType, recipient.addressType);
    AppendMember(pOut, &firstMember, kAddress, recipient.address);
    *pOut += '}';
}

bool RecipientsFromJson(const std::string& json, std::vector<Recipient>* pRecipients, std::string* pError)
{
    JsonRecord record;
    // Reads into a local record, so *pRecipients is left as it was on failure. Members such as
    // file or offset are still checked, then dropped.
    if (!RecordFromJson(json, &record, pError)) return false;
    *pRecipients = std::move(record.recipients);
    return true;
}

bool RecordFromJson(const std::string& json, JsonRecord* pRecord, std::string* pError)
{
    Reader reader(json, nullptr);
    *pRecord = JsonRecord();
    if (reader.ReadRecord(pRecord)) return true;
    *pError = reader.Error();
    return false;
}

bool RecordFromJson(const std::string& json, JsonRecord* pRecord, RecipientStore* pRecipients, std::string* pError)
{
    Reader reader(json, pRecipients);
    *pRecord = JsonRecord();
    // The store is emptied before reading, so nothing from an earlier line remains. After a
    // failure it may hold the recipients that came before the fault, and the caller must not take
    // them for a whole line.
    pRecipients->Clear();
    if (reader.ReadRecord(pRecord)) return true;
    *pError = reader.Error();
    return false;
}
