// RecipTrace.h: how the recipient's trace lines leave the model. The model
// does no I/O and knows nothing of the log: the log folder fills this sink
// (log/Trace.cpp, while the module loads), and without one the model
// traces nothing.
#ifndef RECIPLINE_MODEL_RECIPTRACE_H
#define RECIPLINE_MODEL_RECIPTRACE_H

#include <cstdint>

struct SPropValue;

struct RecipTraceSink {
    // The process-wide trace switch: lines are issued, and their texts
    // built, only while it is non-zero.
    const int32_t* pbEnabled;
    // A finished line.
    void (*pfnLine)(const char* pszText);
    // One property as a line.
    void (*pfnProperty)(const SPropValue& value);
};

// Installs the sink. Meant for static initialisation, before any thread
// calls in; reading it is an atomic load, so a later change is seen whole.
void SetRecipTraceSink(const RecipTraceSink* pSink) noexcept;

// The sink while tracing is on, else null.
const RecipTraceSink* ActiveRecipTrace() noexcept;

#endif
