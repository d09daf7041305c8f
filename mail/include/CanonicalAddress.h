// CanonicalAddress.h: one key per address, for telling whether two
// spellings are the same address, and the two parts of a mail address.
// The key is for comparing only: what a host writes out is each address as
// it came.
//
// Internet mail (address type SMTP, in any case, or no type given):
//   - the domain goes through IDNA (UTS #46 mapping, nontransitional, to
//     ASCII), which also puts it in lower case: Bücher.example and
//     xn--bcher-kva.example have the key xn--bcher-kva.example. A domain
//     that UTS #46 refuses (an empty label, a label that breaks the bidi
//     or joiner rules, punycode that does not decode, a label longer than
//     63 bytes) keeps its own spelling with ASCII letters in lower case
//     and in Unicode NFC: it still folds with its other cases, never with
//     a domain IDNA accepts. A domain literal ([192.0.2.1],
//     [IPv6:2001:DB8::1]) is never IDNA's: its letters in lower case.
//   - the local part in Unicode NFC and, by default, case-folded (simple
//     case folding: A@x.org and a@x.org are one), as mail tools deduplicate.
//     RFC 5321 leaves the case of a local part to the receiving system;
//     caseSensitiveLocalPart keeps it as it is.
//   - the key is local part, @, domain; an address with no @ outside quotes
//     (a local name, "postmaster") is its local part alone.
// EX (an Exchange distinguished name, which Exchange compares without
// regard to case): the whole address in NFC and case-folded.
// Every other type (X400, MS, CCMAIL, LNOTES, NGW, any other word): the
// address in NFC, its case kept. Their rules for case are their own
// systems', and a key that joined two different addresses would lose a
// recipient where a kept duplicate costs a line.
// The key does not hold the type: two recipients are the same when their
// types are the same (in any case) and their keys are.
//
// Text that is not UTF-8 is left as it is, but for ASCII letters where the
// rules above fold case. Unicode comes from ICU on Linux and from the
// system's own services on Windows (UnicodeForms.h), which differ in a few
// letters (UnicodeForms.h says which).
//
// Plain functions; any thread may call them. They throw nothing but
// std::bad_alloc.
#ifndef RECIPLINE_MAIL_CANONICALADDRESS_H
#define RECIPLINE_MAIL_CANONICALADDRESS_H

#include <optional>
#include <string>

// An address split as mail splits it: at the last @ that is not inside a
// quoted string ("a@b"@x.org: local part "a@b" with its quotes, domain
// x.org; the library gives a quoted local part without its quotes, and the
// last @ is the domain's then too). With no such @, the local part is the
// whole address and there is no domain. Nothing is unquoted or changed.
struct AddressParts {
    std::string localPart;
    std::optional<std::string> domain;  // the text after the @, empty when the address ends in @
};
AddressParts SplitAddress(const std::string& address);

struct CanonicalOptions {
    bool caseSensitiveLocalPart = false;  // Internet mail: the local part's case kept
};

// The key of an address of the given type (absent: Internet mail), as above.
std::string CanonicalAddress(const std::string& address, const std::optional<std::string>& addressType = std::nullopt,
                             const CanonicalOptions& options = {});

// The key of a mail domain alone, as above: IDNA's ASCII form, or when it
// refuses, the domain's own spelling in lower case.
std::string CanonicalDomain(const std::string& domain);

// The key of a local part alone, as above.
std::string CanonicalLocalPart(const std::string& localPart, const CanonicalOptions& options = {});

// True for the types whose addresses are Internet mail: SMTP in any case,
// and no type at all.
bool IsInternetMailType(const std::optional<std::string>& addressType);

#endif
