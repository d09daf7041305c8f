// IdnDisplay.h: addresses with their punycode domain labels shown in
// Unicode, for people to read (--idn). A label that begins with xn-- is
// shown in its Unicode form when IDNA accepts it (UnicodeForms.h) and
// `check` would not flag it there: its Unicode form mixes no scripts and
// looks like no ASCII label (the punycode-mixed-script and
// punycode-look-alike rules, Check.h) and holds no invisible character.
// Every other label, every label of a domain that IDNA refuses whole
// (an empty label, a label too long), and all else of the address, stays
// as it came: the canonical key of what is shown is always that of the
// address (a domain is shown in Unicode only when it keys as it came).
//
// Plain functions; any thread may call them.
#ifndef RECIPLINE_CHECK_IDNDISPLAY_H
#define RECIPLINE_CHECK_IDNDISPLAY_H

#include <string>

// The address with the punycode labels of its domain shown as above: the
// domain after the last @ outside quotes (SplitAddress), so that a local
// part is never changed, or in a group the library keeps as one address
// ("team: a@x, b@y;") each member's.
std::string AddressWithUnicodeLabels(const std::string& address);

// One label in Unicode when it passes as above; false to keep it as it is.
bool ShownLabelInUnicode(const std::string& label, std::string* pUnicode);

#endif
