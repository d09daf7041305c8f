// ParseMany.h: many lines parsed on several threads through the one shared
// parser (the header lets any number of threads call its Parse at once);
// each line's list is its own, made and read on the thread that parsed it.
//
// The lines go out in chunks. The calling thread is one of the threads: it
// hands each chunk's results on, in the lines' order, as soon as they and
// all before them are ready, and parses chunks itself while it waits. So
// the results are handed on while the rest are parsed, and whatever
// the caller does with them (parse_many makes Python objects, one thread at
// a time) overlaps the other threads' parsing. A chunk's texts are kept in
// one buffer, so that handing them on and freeing them costs little on the
// calling thread. Nothing here touches Python.
#ifndef RECIPLINE_PYTHON_PARSEMANY_H
#define RECIPLINE_PYTHON_PARSEMANY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Calls.h"

// The recipients of a chunk's lines.
struct ChunkResults {
    struct Field {
        size_t offset = 0;      // into text
        ptrdiff_t length = -1;  // -1: not set
        bool ascii = false;     // every byte below 0x80
    };
    std::string text;                  // every field's bytes, one after another
    std::vector<Field> fields;         // three a recipient: name, type, address
    std::vector<uint32_t> recipients;  // how many each line has, in order
};

struct ManyFailure {
    size_t line = 0;  // the first line that failed
    CallFailure failure;
};

// Gets the index of a chunk's first line and its results; returns false to
// stop.
// The results are the deliverer's to keep (moved out).
using DeliverChunk = std::function<bool(size_t firstLine, ChunkResults& results)>;

// threads 0 is one per core; never more threads than chunks. Returns false
// when a line failed (*pFailed set, *pFailure says which) or deliver
// stopped it; every thread it started has ended when it returns, or when an
// exception leaves it. Each thread holds a ParserUse (Calls.h) for a chunk
// at a time, the calling thread none while deliver runs; once the parser
// closes, the next chunk fails with E_UNEXPECTED and the threads stop.
// lines: zero-terminated texts that stay as they are until it returns.
// Each line is read as parse reads it: as the command does (ParseMailLine,
// MailFields.h), or with raw as the library alone does.
bool ParseMany(const std::vector<const char*>& lines, unsigned threads, bool raw, const DeliverChunk& deliver,
               ManyFailure* pFailure, bool* pFailed);

// The thread count parse_many takes for threads=0.
unsigned DefaultThreads();

#endif
