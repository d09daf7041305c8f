// HeaderReader.cpp: header blocks and mbox messages read line by line.
#include "HeaderReader.h"

#include <cctype>
#include <cstring>

namespace {

// Turns a byte source into header fields, one for each successful call of Next, from a bare list
// of fields, a single message or an mbox. Fill loads the buffer, ReadLine cuts lines from it and
// keeps line number and offset, and Next tells header from body by m_bInHeader. The end of a field
// shows only once a line that does not continue it has been read, so that line waits in m_line,
// marked by m_bHaveLine, for the next call. ReadLine must not run while it waits.
bool StartsWithFrom(const std::string& line)
{
    return line.compare(0, 5, "From ") == 0;
}

// A field name is printable ASCII without a colon; an old style puts
// blanks between it and its colon.
bool SplitField(const std::string& line, std::string* pName, std::string* pValue)
{
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    size_t end = colon;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    if (end == 0) return false;
    // A blank inside the name fails here, so "From a@b Mon 10:00" is no field although it has a
    // colon.
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 33 || c > 126) return false;
    }
    *pName = line.substr(0, end);
    *pValue = line.substr(colon + 1);
    return true;
}

bool EqualNoCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

HeaderReader::HeaderReader(Source source, HeaderInput input)
    : m_source(std::move(source)), m_input(input), m_buf(new char[kBufferSize])
{
    m_bInHeader = true;
}

// End and failure both set m_bEof, so the source is not called again after either; a negative
// count sets m_bReadFailed as well.
bool HeaderReader::Fill()
{
    if (m_bEof) return false;
    long got = m_source(m_buf.get(), kBufferSize);
    if (got <= 0) {
        if (got < 0) m_bReadFailed = true;
        m_bEof = true;
        return false;
    }
    m_pos = 0;
    m_end = static_cast<size_t>(got);
    return true;
}

bool HeaderReader::ReadLine(bool keep)
{
    m_line.clear();
    m_bLineCut = false;
    m_lineOffset = m_consumed;
    // A body line is only tested for being empty and for starting with "From ", so 8 characters
    // are enough however long it is.
    const size_t limit = keep ? kFieldLimit : 8;
    bool any = false;
    for (;;) {
        if (m_pos == m_end && !Fill()) break;
        any = true;
        const char* p = m_buf.get() + m_pos;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', m_end - m_pos));
        size_t n = nl ? static_cast<size_t>(nl - p) : m_end - m_pos;
        size_t room = m_line.size() < limit ? limit - m_line.size() : 0;
        // The excess is dropped from m_line but still counted in m_consumed, which keeps the
        // offsets of later lines right.
        if (n > room) {
            if (keep) m_bLineCut = true;
            m_line.append(p, room);
        } else {
            m_line.append(p, n);
        }
        m_pos += n;
        m_consumed += n;
        if (nl) {
            ++m_pos;
            ++m_consumed;
            break;
        }
    }
    // A last line without a newline still counts; there is no line only when no byte was left.
    if (!any) return false;
    // A cut line ends in mid-text, so a CR there is not its line ending.
    if (!m_line.empty() && m_line.back() == '\r' && !m_bLineCut) m_line.pop_back();
    ++m_lineNumber;
    return true;
}

bool HeaderReader::Next(HeaderField* pField)
{
    for (;;) {
        if (m_bDone) return false;
        if (!m_bInHeader) {
            // An mbox body: passed over up to the next separator.
            if (!ReadLine(false)) return false;
            // "From " separates messages only after an empty line; elsewhere it is body text.
            bool separator = m_bPreviousEmpty && StartsWithFrom(m_line);
            m_bPreviousEmpty = m_line.empty();
            if (!separator) continue;
            m_bInHeader = true;
            m_messageOffset = m_lineOffset;
            ++m_messages;
            if (m_messageBegins) m_messageBegins(m_messages - 1, m_messageOffset);
            continue;
        }
        if (!m_bHaveLine && !ReadLine(true)) {
            if (m_lineNumber == 0 && m_input != HeaderInput::Fields) m_messages = 0;
            m_bDone = true;
            return false;
        }
        m_bHaveLine = false;
        // The separators of later mbox messages are read in the body branch, so their first header
        // line already lies past m_messageOffset.
        const bool firstOfMessage = m_input != HeaderInput::Fields && m_lineOffset == m_messageOffset;
        if (m_lineNumber == 1 && m_input != HeaderInput::Fields) {
            m_messages = 1;
            if (m_messageBegins) m_messageBegins(0, 0);
        }
        if (m_line.empty()) {
            if (m_input == HeaderInput::Fields) continue;
            if (m_input == HeaderInput::Message) {
                m_bDone = true;
                return false;
            }
            m_bInHeader = false;
            // The empty line that ends the header counts as the one before a separator, so a
            // message without a body does not swallow the next.
            m_bPreviousEmpty = true;
            continue;
        }
        // The envelope line that starts an mbox message, and that some
        // programs leave at the top of a saved message too.
        if (firstOfMessage && StartsWithFrom(m_line) && !m_bLineCut) continue;

        std::string name, value;
        const bool continuation = m_line[0] == ' ' || m_line[0] == '\t';
        if (continuation || !SplitField(m_line, &name, &value)) {
            // In a bare list a line that is no field is handed over whole, with no name set, so
            // the caller can account for it.
            if (m_input == HeaderInput::Fields) {
                *pField = HeaderField();
                pField->value = m_line;
                pField->line = m_lineNumber;
                pField->tooLong = m_bLineCut;
                return true;
            }
            continue;  // not a field: passed over
        }
        *pField = HeaderField();
        pField->name = name;
        pField->line = m_lineNumber;
        pField->message = m_messages ? m_messages - 1 : 0;
        pField->offset = m_messageOffset;
        pField->tooLong = m_bLineCut;
        if (!pField->tooLong) pField->value = value;
        // Its continuations.
        while (ReadLine(true)) {
            if (m_line.empty() || (m_line[0] != ' ' && m_line[0] != '\t')) {
                m_bHaveLine = true;
                break;
            }
            // Once set, tooLong holds for the rest of the field: its further continuations are
            // read but not stored.
            if (m_bLineCut || pField->value.size() + m_line.size() > kFieldLimit) pField->tooLong = true;
            if (pField->tooLong) {
                pField->value.clear();
                pField->value.shrink_to_fit();
            } else {
                // The line break goes but the continuation's own blank stays: "one" followed by "
                // two" gives "one two".
                pField->value += m_line;
            }
        }
        // The blank after the colon, and any at the end, are no part of
        // the value; the library would take a leading one before a comment
        // for text of its own.
        size_t begin = pField->value.find_first_not_of(" \t");
        size_t end = pField->value.find_last_not_of(" \t");
        pField->value = begin == std::string::npos ? std::string() : pField->value.substr(begin, end - begin + 1);
        return true;
    }
}

bool IsAddressField(const std::string& name)
{
    static const char* const kNames[] = {
        "From",        "Sender",        "Reply-To",        "To",        "Cc",        "Bcc",
        "Resent-From", "Resent-Sender", "Resent-Reply-To", "Resent-To", "Resent-Cc", "Resent-Bcc"};
    for (const char* psz : kNames) {
        if (EqualNoCase(name, psz)) return true;
    }
    return false;
}

std::vector<std::string> SplitFieldNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t pos = 0;
    // After the last name comma is the size of the list, so pos passes it and the loop ends. "To,
    // ,Cc" gives To and Cc.
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(pos, comma - pos);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (!name.empty()) names.push_back(name);
        pos = comma + 1;
    }
    return names;
}
