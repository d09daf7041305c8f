// Terminal.h: what the command writes for a person to read, made safe for
// a terminal: control characters written as escapes instead of reaching
// it as they are, and the progress line of a file being read.
// Plain functions over their arguments; any thread may call them.
#ifndef RECIPLINE_TOOLS_TERMINAL_H
#define RECIPLINE_TOOLS_TERMINAL_H

#include <cstddef>
#include <cstdint>
#include <string>

// The length in bytes of the character at pos (a UTF-8 character, or one
// byte that begins none), and in *pControl whether it is a control
// character: the C0 bytes 0x00 to 0x1F, DEL (0x7F), the C1 characters
// U+0080 to U+009F in UTF-8 (two bytes), and a byte 0x80 to 0x9F that is
// no part of a UTF-8 character (which a terminal set to an 8-bit code page
// takes as C1). Texts are walked character by character with it.
size_t CharacterAt(const std::string& text, size_t pos, bool* pControl);

// True when the text holds a control character.
bool HoldsControl(const std::string& text);

// "\xNN" for one byte, hexadecimal in upper case.
std::string HexEscape(unsigned char byte);

// The text with each control character written as \t, \n or \r, or as
// \xNN for each of its bytes; everything else, backslashes among it, as
// it is. For messages on standard error.
std::string EscapeControls(const std::string& text);

// The progress line of a file read so far, "\r" first so that it
// overwrites the one before: "\rNAME [#####    ]  20% 1/5 MB". Past the
// size (a file that grew) it shows 100%, the bytes read and the size as
// given. name is shown as it is given (escaped by the caller).
std::string ProgressLine(const std::string& name, uint64_t bytes, uint64_t size);

#endif
