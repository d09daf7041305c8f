// Messages.h: recipline.messages, the messages of an .eml, an mbox (gzip
// too) or a maildir folder, or of a binary file object, each with its
// origin and its recipient fields parsed as parse reads a line (the mail
// layer's MessageSource, ../../mail).
//
// Messages are read in batches (thousands of messages, or megabytes of
// their fields); the fields of a batch are parsed on threads as parse_many
// parses lines, each field's recipients one Recipients object. An iterator
// belongs to one thread at a time: a second thread's next() while one is
// under way raises RuntimeError (the flag that says so is read and set with
// the interpreter's lock held). A path is read, and the fields parsed,
// without the lock, the next batch on a thread of the iterator's own while
// the one before is handed out (the source and that batch are its alone
// between its start and its join); a file object's reads are Python calls,
// so its messages are read with the lock held, and only the parsing goes
// without it.
#ifndef RECIPLINE_PYTHON_MESSAGES_H
#define RECIPLINE_PYTHON_MESSAGES_H

#include <pybind11/pybind11.h>

namespace py = pybind11;

// Adds _messages(source, name, kind, fields, subject_and_date, raw, threads) and the
// iterator's class to the module; source is a path (str or bytes) or an
// object with read(n) giving bytes.
void AddMessages(py::module_& m);

#endif
