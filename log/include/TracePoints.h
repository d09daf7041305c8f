// TracePoints.h: the trace lines that the model and the formatter issue.
// Callers test g_bTraceEnabled first, so nothing is built while it is off.
#ifndef RECIPLINE_LOG_TRACEPOINTS_H
#define RECIPLINE_LOG_TRACEPOINTS_H

#include "Trace.h"

struct SPropValue;

// One property as a line: "tag=%08lx, string8=..." and so on by type, a
// binary value as rows of hexadecimal bytes and characters. Cut to fit its
// 5100-byte line.
void TracePropertyLine(const SPropValue& value);
// "CRecipList::Format ==> <text>" for a non-empty text; skipped when its
// buffer cannot be allocated.
void TraceFormattedList(const char* pszText);

#endif
