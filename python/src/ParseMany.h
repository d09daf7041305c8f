// ParseMany.h: many lines parsed on several threads through the one shared
// parser (the header lets any number of threads call its Parse at once);
// each line's list is its own, made and read on the thread that parsed it.
// Nothing here touches Python: the caller has let go of the interpreter.
#ifndef RECIPLINE_PYTHON_PARSEMANY_H
#define RECIPLINE_PYTHON_PARSEMANY_H

#include <string>
#include <vector>

#include "Calls.h"

struct ManyResult {
    std::vector<std::vector<RecipFields>> recipients;  // one entry a line, in the lines' order
    bool failed = false;
    size_t failedLine = 0;  // when failed: the earliest line that failed among those parsed
    CallFailure failure;
};

// threads 0 is one per core; never more threads than lines. The calling
// thread is one of them.
void ParseMany(const std::vector<std::string>& lines, unsigned threads, ManyResult* pResult);

// The thread count parse_many takes for threads=0.
unsigned DefaultThreads();

#endif
