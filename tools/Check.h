// Check.h: the rules of `recipline check`, which flag recipients that look
// like someone they are not. Each finding names its recipient, a reason
// code that stays the same from release to release, and the evidence: the
// text that made the rule fire.
//
//   name-address       the display name holds an address other than the
//                      recipient's own ("bob@bank.com" <evil@x.com>)
//   extra-address      the line held a second address for one recipient,
//                      which the library could only keep in the name after
//                      a syntax error (bob@bank.com <evil@x.com>)
//   quoted-local-part  a quoted local part holds @ < or > ("a@bank.com"@evil.com)
//   several-at         an address with more than one @
//   invisible          an invisible or direction-changing character in the
//                      name or address (U+061C, U+200B to U+200F, U+202A to
//                      U+202E, U+2060 to U+2069, U+FEFF)
//   mixed-script       a word of the name or address mixes scripts
//                      (CheckScripts.h)
//   punycode-mixed-script  a domain label in punycode whose Unicode form mixes scripts
//   punycode-look-alike  a punycode label wholly in another script that
//                      looks like an ASCII one (xn--80ak6aa92e, Cyrillic
//                      "apple"); Linux only, from ICU's confusable data
//   dropped-address    an address in the line that the library kept in no
//                      recipient, neither as address nor in a name
//                      (alice@x.org(<bob@y.org>): readers differ on it
//   encoded-address    an address holding encoded words (=?utf-8?b?...?=@x),
//                      which some readers decode and show
//
// Plain functions; any thread may call them.
#ifndef RECIPLINE_TOOLS_CHECK_H
#define RECIPLINE_TOOLS_CHECK_H

#include <cstddef>
#include <string>
#include <vector>

#include "Library.h"

struct CheckFinding {
    size_t recipient;      // index in the list, from 0
    std::string reason;    // one of the codes above
    std::string evidence;  // UTF-8
};

struct CheckReason {
    const char* pszCode;
    const char* pszSummary;
};
// Every reason code, in the order findings are given for one recipient.
extern const CheckReason kCheckReasons[10];

// The findings for the recipients parsed from line (both in UTF-8, names
// decoded). syntaxErrors are the texts of the library's PARSE ERROR lines
// for the line ("c@d" of PARSE ERROR: "c@d"), when they are known.
std::vector<CheckFinding> CheckRecipients(const std::vector<Recipient>& recipients, const std::string& line,
                                          const std::vector<std::string>& syntaxErrors);

// The text with each invisible or direction-changing character above
// written <U+202E>, for a terminal, which would otherwise obey it.
std::string ShowInvisible(const std::string& text);

// The texts of the PARSE ERROR lines among what the library printed.
std::vector<std::string> SyntaxErrorTexts(const std::string& libraryOutput);

#endif
