// CheckTables.h: the Unicode data of `recipline check` compiled in
// (CheckTables.inc, written by tools/make_check_tables.py from ICU's data):
// what the Windows build, which has no ICU, knows of each character. The
// Linux build asks ICU itself and holds this table to it in its tests.
// Constant data; any thread may call these functions.
#ifndef RECIPLINE_CHECK_CHECKTABLES_H
#define RECIPLINE_CHECK_CHECKTABLES_H

#include <string>

#include "CheckScripts.h"

// The ICU version the table was written from ("72.1").
const char* CheckTablesIcuVersion();

CharacterTraits TableCharacterTraits(char32_t code);

// WordMixesScripts by the table: the restriction levels of UTS #39 as ICU's
// spoof checker computes them from Script_Extensions, a word flagged when it
// is less than highly restrictive; *pScripts as the ICU build names them.
bool TableWordMixesScripts(const std::string& word, std::string* pScripts);

// The confusable skeleton of the character's compatibility form, when that
// is printable ASCII other than the character itself; nullptr otherwise.
const char* TableAsciiSkeleton(char32_t code);

#endif
