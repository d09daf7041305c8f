// ConfigFile.h: integer options in the option file "zroptcfg.cfg", which
// lies beside the log file unless the logging library names it. Where the
// library exports the matching entry points they take over, each for its
// own operation.
#ifndef RECIPLINE_LOG_CONFIGFILE_H
#define RECIPLINE_LOG_CONFIGFILE_H

#include "BuiltinLog.h"

// Fixed at the first option access for the life of the process.
extern char g_szConfigFilePath[kLogPathSize];

// The option file's full path. Empty only when the log directory and the
// file name together do not fit, and then no option file is used.
const char* GetConfigFilePath();
// The value read with atoi's conventions; a missing or empty option gives
// def, which is then written into the file.
int ReadConfigInt(const char* section, const char* key, int def);
void WriteConfigInt(const char* section, const char* key, int value);
// Copies at most 63 bytes of the option's text and a terminator into dst
// (64 bytes); returns the length, 0 when there is no value.
int ReadConfigString(const char* section, const char* key, char* dst, const char* file);
// Creates a missing file with the UTF-16LE mark first, so that the profile
// functions keep it UTF-16LE.
void WriteConfigString(const char* section, const char* key, const char* value, const char* file);

// atoi without its undefined overflow: a value beyond the int range is
// clamped to it.
int ParseOptionInt(const char* text);

#endif
