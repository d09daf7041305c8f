// Utf8.h: UTF-8 read and written one character at a time, strictly: an
// overlong form, a surrogate or a value past U+10FFFF is not a character.
// Plain functions over their arguments; any thread may call them.
#ifndef RECIPLINE_MAIL_UTF8_H
#define RECIPLINE_MAIL_UTF8_H

#include <cstddef>
#include <string>

// Reads the character at *pPos. On success stores it in *pCode, moves *pPos
// past it and returns true; on a byte that begins no valid character
// returns false and leaves *pPos where it was.
bool ReadUtf8(const std::string& text, size_t* pPos, char32_t* pCode);

// Appends the UTF-8 form of a character (a surrogate is written as the
// three bytes it would take, which no strict reader accepts).
void AppendUtf8(std::string* pOut, char32_t code);

bool IsValidUtf8(const std::string& text);

// "U+00E9": how messages name a character.
std::string CodePointName(char32_t code);

#endif
