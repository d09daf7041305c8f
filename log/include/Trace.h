// Trace.h: LogTrace, the module's one way to write a trace line, and the
// process-wide trace switch that every trace point tests first.
#ifndef RECIPLINE_LOG_TRACE_H
#define RECIPLINE_LOG_TRACE_H

#include <atomic>
#include <cstdint>

// Set once, while the module loads, from the environment variable
// RECIPLINE_TRACE ("1" turns it on; see Diagnostics.h), so it is off unless
// a host or an operator asks. No operation of the module changes it: with
// it at 0 the module builds and issues no trace at all. Written only
// before any other thread can call in (tests set it between cases).
extern int32_t g_bTraceEnabled;

// The built-in verbosity's cache; -1 means not read yet.
extern std::atomic<int32_t> g_nVerbosity;

// Passes the line to RuRIRaz_Trace0 when level is at most the current
// verbosity. argCount counts text and the arguments after it: 1 or less
// passes text as it is (no '%' interpreted), 2 or more formats it, printf
// style without floating point, into at most 1023 characters. Reports
// nothing and never allocates.
void LogTrace(int level, int argCount, const char* text, ...);

#endif
