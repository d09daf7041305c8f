// RecipientLists.h: parse_many's results, one object a line.
//
// recipline.Recipients is a read-only sequence of Recipient: it compares
// equal to the list parse gives for the same line, and indexes, slices,
// iterates, prints and pickles as that list does (unpickled, it is that
// list). It holds its chunk's texts (ChunkResults, shared by the lines of a
// chunk) and makes its Recipient objects the first time anything asks for
// them, then lets go of the chunk. So parse_many, whose calling thread
// makes these objects with the interpreter's lock held while the other
// threads parse, makes one object a line there instead of a list, its
// tuples and their strings.
//
// Shared between threads: nothing outside the interpreter's lock. The
// chunk's count of holders and a line's objects, made once, are read and
// changed only with the lock held (every access is a call of the
// interpreter's).
#ifndef RECIPLINE_PYTHON_RECIPIENTLISTS_H
#define RECIPLINE_PYTHON_RECIPIENTLISTS_H

#include <pybind11/pybind11.h>

#include "ParseMany.h"

namespace py = pybind11;

// Makes the type (once a process) and adds it to the module as Recipients.
void AddRecipientsType(py::module_& m);

// Stores a Recipients for each line of a chunk in out, from index first on
// (out has room for every line); takes the chunk's results.
void StoreChunk(ChunkResults& results, py::list& out, size_t first);

#endif
