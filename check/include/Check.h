// Check.h: the rules of `recipline check`, which flag recipients that look
// like someone they are not. Each finding names its recipient, a reason
// code that stays the same from release to release, and the evidence: the
// text that made the rule fire.
//
//   name-address       the display name holds an address other than the
//                      recipient's own ("bob@bank.com" <evil@x.com>), its
//                      @ perhaps a look-alike (the fullwidth ＠)
//   extra-address      the line held a second address for one recipient,
//                      which the library could only keep in the name after
//                      a syntax error (bob@bank.com <evil@x.com>)
//   quoted-local-part  a quoted local part holds @ < or > ("a@bank.com"@evil.com)
//   several-at         an address with more than one @
//   invisible          an invisible or direction-changing character in the
//                      name or address: a default ignorable code point or a
//                      bidirectional control (ICU's data), or the Braille
//                      blank; in a name not the joiners and the zero width
//                      space where a script's spelling calls for them
//                      (CalledForBySpelling in Check.cpp)
//   mixed-script       a word of the name or address mixes scripts
//                      (CheckScripts.h)
//   punycode-mixed-script  a domain label in punycode whose Unicode form mixes scripts
//   punycode-look-alike  a punycode label wholly in another script that
//                      looks like an ASCII one (xn--80ak6aa92e, Cyrillic
//                      "apple"), from ICU's confusable data
//   unicode-look-alike a domain label written in Unicode, wholly in another
//                      script, that looks like an ASCII one (раураӏ.com)
//   dropped-address    an address in the line that the library kept in no
//                      recipient, neither as address nor in a name
//                      (alice@x.org(<bob@y.org>): readers differ on it
//   encoded-address    an address holding encoded words (=?utf-8?b?...?=@x),
//                      which some readers decode and show
//   undecoded-word     an encoded word in the name that does not decode
//                      (bad UTF-8, an unknown charset, stray padding), which
//                      lenient readers show all the same (LenientWords.h);
//                      the name as they show it is checked too
//
// Plain functions; any thread may call them.
#ifndef RECIPLINE_CHECK_CHECK_H
#define RECIPLINE_CHECK_CHECK_H

#include <cstddef>
#include <string>
#include <vector>

#include "HostLibrary.h"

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
extern const CheckReason kCheckReasons[12];

// The findings for the recipients parsed from line (both in UTF-8).
// syntaxErrors are the texts of the library's PARSE ERROR lines for the line
// ("c@d" of PARSE ERROR: "c@d"), when they are known, as the host that
// caught the library's output read them. namesDecoded says the
// names' encoded words were decoded, so that any left did not decode.
std::vector<CheckFinding> CheckRecipients(const std::vector<Recipient>& recipients, const std::string& line,
                                          const std::vector<std::string>& syntaxErrors, bool namesDecoded = false);

// What the punycode rules (punycode-mixed-script, punycode-look-alike)
// find in the Unicode form of an xn-- label: the reason code, with the
// scripts it mixes or the ASCII label it looks like in *pDetail; nullptr
// when it passes them.
const char* PunycodeLabelFinding(const std::string& unicode, std::string* pDetail);

// True when the text holds a character the invisible rule flags in an
// address; bytes that are not UTF-8 are passed over.
bool HoldsInvisible(const std::string& text);

// The text with each invisible or direction-changing character above
// written <U+202E>, for a terminal, which would otherwise obey it.
std::string ShowInvisible(const std::string& text);

#endif
