// QuoteRules.cpp: the quoting rule of each address type.
//
// Every rule builds its result in a new string and swaps it in, so a text
// is walked a bounded number of times whatever it holds (inserting quote by
// quote in place would be quadratic in the number of quotes), and a failed
// allocation leaves the caller's string as it was.
#include "QuoteRules.h"

#include <algorithm>

#include "QuoteCharSets.h"

namespace {

constexpr size_t npos = std::string::npos;

size_t FirstNonBlank(const std::string& s, size_t from = 0)
{
    for (size_t i = from; i < s.size(); ++i) {
        if (!InQuoteSet(s[i], kBlanks)) return i;
    }
    return npos;
}

size_t LastNonBlank(const std::string& s)
{
    for (size_t i = s.size(); i > 0; --i) {
        if (!InQuoteSet(s[i - 1], kBlanks)) return i - 1;
    }
    return npos;
}

// First byte of the set in [from, to), or npos.
size_t FindInSet(const std::string& s, uint16_t nSet, size_t from, size_t to = npos)
{
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i) {
        if (InQuoteSet(s[i], nSet)) return i;
    }
    return npos;
}

bool HasQuote(const std::string& s, size_t from, size_t to = npos)
{
    to = std::min(to, s.size());
    return from < to && std::find(s.begin() + from, s.begin() + to, '"') != s.begin() + to;
}

// Appends s[from, to) with a backslash before every quote.
void AppendEscaped(std::string& out, const std::string& s, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (s[i] == '"') out += '\\';
        out += s[i];
    }
}

// Quotes s[from, last]; what lies around it stays outside the quotes.
// bEscape puts a backslash before every quote inside.
void WrapRange(std::string& s, size_t from, size_t last, bool bEscape)
{
    std::string out;
    out.reserve(s.size() + 2 +
                (bEscape ? static_cast<size_t>(std::count(s.begin() + from, s.begin() + last + 1, '"')) : 0));
    out.append(s, 0, from);
    out += '"';
    if (bEscape) {
        AppendEscaped(out, s, from, last + 1);
    } else {
        out.append(s, from, last + 1 - from);
    }
    out += '"';
    out.append(s, last + 1, npos);
    s.swap(out);
}

// One quote before the byte at 'at' and one at p.
void QuoteBefore(std::string& s, size_t p, size_t at)
{
    std::string out;
    out.reserve(s.size() + 2);
    out.append(s, 0, p);
    out += '"';
    out.append(s, p, at - p);
    out += '"';
    out.append(s, at, npos);
    s.swap(out);
}

// One quote at p and one after everything, trailing blanks included.
void EncloseFrom(std::string& s, size_t p)
{
    std::string out;
    out.reserve(s.size() + 2);
    out.append(s, 0, p);
    out += '"';
    out.append(s, p, npos);
    out += '"';
    s.swap(out);
}

// Display names and untyped addresses: the whole core in quotes when it
// holds a quote or a byte of the set. Inside those quotes a backslash is
// escaped as well as a quote: unquoting takes a lone backslash for an
// escape, so "a\b" would come back as "ab" and a name ending in a
// backslash would escape its own closing quote.
void QuoteCore(std::string& s, uint16_t nSet)
{
    const size_t p = FirstNonBlank(s);
    if (p == npos) return;
    const size_t last = LastNonBlank(s);
    if (!HasQuote(s, p) && FindInSet(s, nSet, p, last + 1) == npos) return;
    std::string out;
    out.reserve(s.size() + 2 + static_cast<size_t>(std::count_if(s.begin() + p, s.begin() + last + 1, [](char c) {
                    return c == '"' || c == '\\';
                })));
    out.append(s, 0, p);
    out += '"';
    for (size_t i = p; i <= last; ++i) {
        if (s[i] == '"' || s[i] == '\\') out += '\\';
        out += s[i];
    }
    out += '"';
    out.append(s, last + 1, npos);
    s.swap(out);
}

// An address that already holds quotes: every quote is escaped and given
// quotes of its own, opening ones as "\" and closing ones as \"", so each
// quoted stretch survives as one piece. Then, if the text before a quoted
// stretch held specials, either the local part (with an '@') or the whole
// core is quoted as well. The specials before the first quote are looked
// up in firstSet, those between a closing and the next opening quote in
// laterSet.
void QuoteWithQuotes(std::string& s, size_t p, size_t at, uint16_t firstSet, uint16_t laterSet)
{
    enum class Mark { kNone, kLocal, kWhole } mark = Mark::kNone;
    size_t prevClose = npos;  // input position of the last closing quote
    size_t nQuotes = 0;
    size_t atOut = npos;
    std::string out;
    out.reserve(s.size() + 2 * static_cast<size_t>(std::count(s.begin() + p, s.end(), '"')) + 2);
    out.append(s, 0, p);
    for (size_t q = p; q < s.size(); ++q) {
        if (s[q] != '"') {
            if (q == at) atOut = out.size();
            out += s[q];
            continue;
        }
        if (nQuotes % 2 == 0) {
            bool special;
            size_t sp = npos;
            if (prevClose == npos) {
                sp = FindInSet(s, firstSet, p, q);
                special = sp != npos;
            } else {
                // The stretch searched begins at the quote inserted after
                // the previous closing one, which counts when the set holds
                // '"'.
                special = InQuoteSet('"', laterSet) || FindInSet(s, laterSet, prevClose + 1, q) != npos;
            }
            if (special) {
                if (at == npos) {
                    mark = Mark::kWhole;
                } else if (at < q && at > (prevClose == npos ? sp : prevClose)) {
                    mark = Mark::kLocal;
                }
            }
            out += "\"\\\"";
        } else {
            prevClose = q;
            out += "\\\"\"";
        }
        ++nQuotes;
    }
    // An unbalanced quote, or specials outside the quoted stretches and no
    // '@' to split at: the whole core goes in quotes as it now stands.
    if (nQuotes % 2 != 0 || (mark == Mark::kWhole && at == npos)) {
        WrapRange(out, p, LastNonBlank(out), false);
    } else if (mark == Mark::kLocal) {
        QuoteBefore(out, p, atOut);
    }
    s.swap(out);
}

// A group "name: member, member;": the name and each member on its own.
void QuoteSmtpGroup(std::string& s, size_t p, size_t last)
{
    const size_t colon = s.find(':', p);
    if (colon == npos) {
        EncloseFrom(s, 0);
        return;
    }
    std::string out(s, 0, colon);
    QuoteAddress(kAddrSmtp, out);
    out += ':';
    std::string piece;
    // The last non-blank is ';', so a separator is always found; blanks
    // after the final one are dropped.
    for (size_t pos = colon + 1; pos <= last;) {
        const size_t sep = s.find_first_of(",;", pos);
        piece.assign(s, pos, sep - pos);
        QuoteAddress(kAddrSmtp, piece);
        out += piece;
        out += s[sep];
        pos = sep + 1;
    }
    s.swap(out);
}

void QuoteSmtp(std::string& s, size_t p, size_t last)
{
    // Most pieces (a byte of a word, a plain address) hold no special, and
    // the quote and ';' are specials: they stay as they are.
    const size_t sp = FindInSet(s, kAddressSpecials, p);
    if (sp == npos) return;
    if (s[last] == ';') {
        QuoteSmtpGroup(s, p, last);
        return;
    }
    // The domain never holds '@', so the last one ends the local part: a
    // local part that held '@' inside quotes must get its quotes back, or
    // the address would deliver to the text before its first '@'.
    const size_t at = s.rfind('@');
    // The quote is a special: none lies before the first.
    if (HasQuote(s, sp)) {
        QuoteWithQuotes(s, p, at, kSmtpSpecials, kSmtpSpecials);
        return;
    }
    if (at != npos) {
        if (sp < at) QuoteBefore(s, p, at);
        return;
    }
    EncloseFrom(s, p);
}

// "name at postoffice": the name and the post office each quoted on their own.
void QuoteCcMail(std::string& s, size_t p, size_t last)
{
    if (s[p] == '#') return;
    const size_t atp = s.find(" at ", p);
    const size_t nameEnd = atp == npos ? s.size() : atp;
    const bool bQuoteName = HasQuote(s, p, nameEnd) || FindInSet(s, kAddressSpecials, p, nameEnd) != npos;
    if (atp == npos) {
        if (bQuoteName) WrapRange(s, p, s.size() - 1, true);
        return;
    }
    const size_t p2 = FirstNonBlank(s, atp + 3);
    const bool bQuoteOffice = p2 != npos && (HasQuote(s, p2) || FindInSet(s, kAddressSpecials, p2, last + 1) != npos);
    if (!bQuoteName && !bQuoteOffice) return;
    std::string out;
    out.reserve(s.size() + 4);
    out.append(s, 0, p);
    if (bQuoteName) out += '"';
    AppendEscaped(out, s, p, atp);
    if (bQuoteName) out += '"';
    if (bQuoteOffice) {
        out.append(s, atp, p2 - atp);
        out += '"';
        AppendEscaped(out, s, p2, last + 1);
        out += '"';
        out.append(s, last + 1, npos);
    } else {
        out.append(s, atp, npos);
    }
    s.swap(out);
}

// Slash paths and attribute lists: each value (after its key byte, when the
// form has keys) up to the next separator is quoted on its own.
void QuoteValues(std::string& s, size_t p, size_t last, char key, char sep, uint16_t nSet)
{
    std::string out;
    size_t copied = 0;
    bool changed = false;
    for (size_t pos = p;;) {
        if (key) {
            const size_t k = s.find(key, pos);
            if (k != npos) pos = k + 1;
        }
        size_t end = s.find(sep, pos);
        const bool bLast = end == npos;
        if (bLast) end = last + 1;
        if (pos < end && (HasQuote(s, pos, end) || FindInSet(s, nSet, pos, end) != npos)) {
            if (!changed) out.reserve(s.size() + 8);
            changed = true;
            out.append(s, copied, pos - copied);
            out += '"';
            AppendEscaped(out, s, pos, end);
            out += '"';
            copied = end;
        }
        if (bLast) break;
        pos = end + 1;
    }
    if (!changed) return;
    out.append(s, copied, npos);
    s.swap(out);
}

// Notes names: "CN=" names segment by segment, bar-separated names part by
// part, and every "@domain" on its own, each through the SMTP rule.
void QuoteNotes(std::string& s, size_t p, size_t last)
{
    size_t at1 = s.find('@');
    if (at1 == npos) at1 = last + 1;
    std::string out, piece;
    auto appendQuoted = [&](size_t from, size_t to) {
        piece.assign(s, from, to - from);
        QuoteAddress(kAddrSmtp, piece);
        out += piece;
    };
    if (s.compare(p, 3, "CN=") == 0) {
        size_t eq = p + 3;
        out.assign(s, 0, eq);
        while (eq < at1) {
            const size_t sl = std::min(s.find('/', eq), at1);
            appendQuoted(eq, sl);
            const size_t next = s.find('=', sl);
            if (next >= at1) {
                // A last segment without a key ("CN=a/b") is kept as written.
                out.append(s, sl, at1 - sl);
                break;
            }
            out.append(s, sl, next + 1 - sl);
            eq = next + 1;
        }
    } else if (s.find('|') > at1) {
        const size_t at2 = at1 < s.size() ? s.find('@', at1 + 1) : npos;
        if (at2 == npos) {
            QuoteAddress(kAddrSmtp, s);
            return;
        }
        appendQuoted(0, at2);
        at1 = at2;
    } else {
        size_t pos = 0;
        do {
            const size_t bar = std::min(s.find('|', pos), at1);
            appendQuoted(pos, bar);
            if (bar != at1) out += '|';
            pos = bar + 1;
        } while (pos < at1);
    }
    while (at1 < s.size()) {
        out += s[at1];
        const size_t next = s.find('@', at1 + 1);
        appendQuoted(at1 + 1, next == npos ? s.size() : next);
        at1 = next;
    }
    s.swap(out);
}

// GroupWise names: dots and blanks are part of the name; a bracketed form
// ("x:[a.b].c@d") keeps its brackets and colon.
void QuoteNgw(std::string& s, size_t p)
{
    const size_t at = s.find('@', p);
    if (HasQuote(s, p)) {
        QuoteWithQuotes(s, p, at, kNgwSpecials, kNgwSpecialsQuoted);
        return;
    }
    if (s.find_first_of(":[", p) != npos) {
        const size_t b = FindInSet(s, kNgwBracketSpecials, p);
        if (b == npos || (at != npos && b >= at)) return;
        if (at != npos) {
            QuoteBefore(s, p, at);
        } else {
            EncloseFrom(s, p);
        }
        return;
    }
    const size_t c = FindInSet(s, kAddressSpecials, p);
    if (c == npos) return;
    if (at != npos) {
        if (c < at) QuoteBefore(s, p, at);
        return;
    }
    if (FindInSet(s, kNgwPlainSpecials, p) != npos) EncloseFrom(s, p);
}

}  // namespace

void QuoteDisplayName(std::string& strName)
{
    QuoteCore(strName, kDisplaySpecials);
}

void QuoteAddress(int nCode, std::string& strAddress)
{
    std::string& s = strAddress;
    const size_t p = FirstNonBlank(s);
    if (p == npos) return;
    const size_t last = LastNonBlank(s);
    switch (nCode) {
    case kAddrSmtp: QuoteSmtp(s, p, last); break;
    case kAddrCcMail: QuoteCcMail(s, p, last); break;
    case kAddrEx: QuoteValues(s, p, last, '=', '/', kPathSpecials); break;
    case kAddrMs: QuoteValues(s, p, last, '\0', '/', kPathSpecials); break;
    case kAddrX400: QuoteValues(s, p, last, '=', ';', kX400Specials); break;
    case kAddrLNotes: QuoteNotes(s, p, last); break;
    case kAddrNgw: QuoteNgw(s, p); break;
    default: QuoteCore(s, kAddressSpecials); break;
    }
}
