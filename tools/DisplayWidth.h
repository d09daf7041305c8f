// DisplayWidth.h: how many cells of a terminal a UTF-8 text takes, for
// lining up table columns: two for East Asian wide and fullwidth
// characters, none for combining marks and format characters, one for any
// other character and for each byte that is not part of a valid UTF-8
// character. The table is compiled in (DisplayWidthTable.inc), so both
// builds count alike whatever the platform's own data says.
// Plain functions; any thread may call them.
#ifndef RECIPLINE_TOOLS_DISPLAYWIDTH_H
#define RECIPLINE_TOOLS_DISPLAYWIDTH_H

#include <cstddef>
#include <string>

// 0, 1 or 2 for one character.
int CharacterCells(char32_t code);

size_t TerminalWidth(const std::string& text);

#endif
