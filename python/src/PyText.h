// PyText.h: Python's values to the library's and back. Texts go to the
// library as UTF-8, a str's lone surrogates U+DC80..U+DCFF as the bytes
// they stand for (surrogateescape), and come back the same way, so that
// no byte is lost either way; bytes go as they are. Recipients come back
// as recipline.Recipient, a tuple of three.
#ifndef RECIPLINE_PYTHON_PYTEXT_H
#define RECIPLINE_PYTHON_PYTEXT_H

#include <pybind11/pybind11.h>

#include <deque>
#include <string>
#include <vector>

#include "Calls.h"
#include "ParseMany.h"

namespace py = pybind11;

// The bytes of a str or bytes-like argument. what names it in messages. A
// NUL would end the text for the library, so it is refused (ValueError).
std::string TextArgument(py::handle value, const char* what);
// The same text as TextArgument, without a copy where the object holds its
// UTF-8 (a str without lone surrogates, bytes): a zero-terminated pointer
// into it, valid while the object lives; other texts are kept in *pOwned.
const char* TextPointer(py::handle value, const char* what, std::deque<std::string>* pOwned);
// None for an absent property, else as TextArgument.
std::optional<std::string> OptionalTextArgument(py::handle value, const char* what);

py::object TextResult(const std::string& text);

// The class parse hands out, set once by the package (recipline.Recipient).
void SetRecipientType(py::handle type);
py::list RecipientsResult(const std::vector<Recipient>& recipients);
// The recipients of a parsed list, read with the interpreter's lock held.
py::list RecipientsResult(const ParsedList& list);
// A Recipient of fields field, field + 1 and field + 2 of a chunk's
// results: a new reference, or null with the error set.
PyObject* ChunkRecipient(const ChunkResults& results, size_t field);
// Any iterable of Recipient or of (name, type, address).
std::vector<Recipient> RecipientsArgument(py::handle iterable);

// Raises recipline.Error for a failed call; where, when not empty, says
// which input ("line 3: ").
[[noreturn]] void RaiseFailure(const CallFailure& failure, const std::string& where = std::string());
// Makes the exception class (once a process) and adds it to the module as
// Error.
void AddErrorType(py::module_& m);

#endif
