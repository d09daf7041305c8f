// PyText.cpp: str and bytes to the library's texts, its results to str and
// Recipient, its failures to recipline.Error.
#include "PyText.h"

#include <cstring>
#include <iterator>

#include "Ending.h"
#include "HostObjects.h"

namespace {

// Null until SetRecipientType has run; RecipientType turns that state into a TypeError, so the
// makers below need no check of their own.
PyObject* g_recipientType = nullptr;  // a strong reference, for the process's life
// Null until AddErrorType has run, which must come before the first RaiseFailure, as that calls
// the class without a check.
PyObject* g_errorType = nullptr;

std::string Checked(std::string text, const char* what)
{
    if (text.find('\0') != std::string::npos)
        throw py::value_error(std::string(what) + " holds a NUL character, which would end the library's text");
    return text;
}

// Gives a new reference and throws when decoding fails, unlike the two overloads below, which
// return null with the error set. A set but empty field gives '', only an absent one None.
PyObject* FieldObject(const std::optional<std::string>& field)
{
    if (!field) {
        Py_INCREF(Py_None);
        return Py_None;
    }
    // A byte that is not valid UTF-8, such as 0xFF, becomes the lone surrogate U+DCFF instead of
    // failing; TextArgument turns it back into that byte.
    PyObject* text = PyUnicode_DecodeUTF8(field->data(), Py_ssize_t(field->size()), "surrogateescape");
    if (!text) throw py::error_already_set();
    return text;
}

// The address types the library names are made once and shared (str is
// immutable), which spares a string for most recipients.
PyObject* TypeObject(const char* p, size_t n)
{
    static const char* const kTypes[] = {"SMTP", "EX", "X400", "MS", "CCMAIL", "LNOTES", "NGW"};
    // The table keeps one reference to each string for good and callers get another. It is filled
    // with the interpreter's lock held, which is all that guards it.
    static PyObject* made[std::size(kTypes)] = {};
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        // The length is compared first because p need not be zero-terminated: a chunk's field is
        // followed directly by the next one's bytes. Case counts, so "smtp" is decoded below as
        // its own string.
        if (std::strlen(kTypes[i]) == n && std::memcmp(kTypes[i], p, n) == 0) {
            if (!made[i]) made[i] = PyUnicode_InternFromString(kTypes[i]);
            // If interning failed the entry is still null: null goes back with the error set, and
            // the next call tries again.
            Py_XINCREF(made[i]);
            return made[i];
        }
    }
    return PyUnicode_DecodeUTF8(p, Py_ssize_t(n), "surrogateescape");
}

// A negative n means not set and gives None; 0 gives the empty str. The caller must check for
// null.
PyObject* FieldObject(const char* p, ptrdiff_t n, bool type)
{
    if (n < 0) {
        Py_INCREF(Py_None);
        return Py_None;
    }
    if (type) return TypeObject(p, size_t(n));
    return PyUnicode_DecodeUTF8(p, Py_ssize_t(n), "surrogateescape");
}

PyObject* FieldObject(const char* psz, bool type)
{
    return FieldObject(psz, psz ? ptrdiff_t(std::strlen(psz)) : -1, type);
}

// A Recipient holds str and None alone, so it can be in no cycle: the
// cyclic collector need not follow it (CPython untracks such tuples of its
// own when it first meets them). Left tracked, the millions that
// parse_many and messages hand out make every collection walk them all.
void Untracked(PyObject* recipient)
{
    // Called once all three slots are filled; tp_alloc hands the tuple out already tracked.
    if (PyObject_GC_IsTracked(recipient)) PyObject_GC_UnTrack(recipient);
}

PyTypeObject* RecipientType()
{
    if (!g_recipientType) throw py::type_error("recipline._recipline is used through the recipline package");
    return reinterpret_cast<PyTypeObject*>(g_recipientType);
}

}  // namespace

std::string TextArgument(py::handle value, const char* what)
{
    PyObject* o = value.ptr();
    if (PyUnicode_Check(o)) {
        Py_ssize_t n = 0;
        // The str's own UTF-8, kept by the interpreter, serves every str
        // without lone surrogates.
        if (const char* p = PyUnicode_AsUTF8AndSize(o, &n)) return Checked(std::string(p, size_t(n)), what);
        // Only an encoding error means lone surrogates; anything else, such as running out of
        // memory, goes to the caller unchanged.
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
        PyErr_Clear();
        // U+DCE9 becomes the byte 0xE9 here. Surrogates outside U+DC80..U+DCFF, such as U+D800,
        // stand for no byte and still raise.
        PyObject* bytes = PyUnicode_AsEncodedString(o, "utf-8", "surrogateescape");
        if (!bytes) throw py::error_already_set();
        std::string text(PyBytes_AS_STRING(bytes), size_t(PyBytes_GET_SIZE(bytes)));
        Py_DECREF(bytes);
        return Checked(std::move(text), what);
    }
    if (PyBytes_Check(o)) return Checked(std::string(PyBytes_AS_STRING(o), size_t(PyBytes_GET_SIZE(o))), what);
    // Takes bytearray, memoryview and the like. The bytes are copied before the view is released,
    // as their owner may change or move them afterwards.
    if (PyObject_CheckBuffer(o)) {
        Py_buffer view;
        if (PyObject_GetBuffer(o, &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
        std::string text(static_cast<const char*>(view.buf), size_t(view.len));
        PyBuffer_Release(&view);
        return Checked(std::move(text), what);
    }
    throw py::type_error(std::string(what) + " must be str or bytes, not " + Py_TYPE(o)->tp_name);
}

const char* TextPointer(py::handle value, const char* what, std::deque<std::string>* pOwned)
{
    PyObject* o = value.ptr();
    const char* p = nullptr;
    Py_ssize_t n = 0;
    if (PyUnicode_Check(o)) {
        p = PyUnicode_AsUTF8AndSize(o, &n);
        // The error can be dropped because TextArgument below tries the same value again and
        // either encodes it or raises.
        if (!p) PyErr_Clear();
    } else if (PyBytes_Check(o)) {
        p = PyBytes_AS_STRING(o);
        n = PyBytes_GET_SIZE(o);
    }
    if (!p) {
        // A deque's push_back leaves its other elements where they are, so pointers given out for
        // earlier texts stay valid; a vector that grew would move short strings along with their
        // characters.
        pOwned->push_back(TextArgument(value, what));
        return pOwned->back().c_str();
    }
    // Looks only at the n bytes of the text, not at the terminator that CPython keeps after them.
    if (std::memchr(p, 0, size_t(n)))
        throw py::value_error(std::string(what) + " holds a NUL character, which would end the library's text");
    return p;
}

std::optional<std::string> OptionalTextArgument(py::handle value, const char* what)
{
    if (value.is_none()) return std::nullopt;
    return TextArgument(value, what);
}

py::object TextResult(const std::string& text)
{
    PyObject* o = PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "surrogateescape");
    if (!o) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(o);
}

void SetRecipientType(py::handle type)
{
    // The makers below allocate with tp_alloc and fill the slots with PyTuple_SET_ITEM, which is
    // only valid on a tuple's layout.
    if (!PyType_Check(type.ptr()) || !PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(type.ptr()), &PyTuple_Type))
        throw py::type_error("the recipient type must be a subclass of tuple");
    Py_XDECREF(g_recipientType);
    g_recipientType = type.inc_ref().ptr();
}

py::list RecipientsResult(const std::vector<Recipient>& recipients)
{
    PyTypeObject* type = RecipientType();
    py::list out(recipients.size());
    for (size_t i = 0; i < recipients.size(); ++i) {
        const Recipient& r = recipients[i];
        // A named tuple made the way tuple.__new__ makes one of a
        // subclass, without a call into Python for each recipient.
        PyObject* o = type->tp_alloc(type, 3);
        if (!o) throw py::error_already_set();
        // Owned before the fields are made, so that a FieldObject that throws frees the tuple; the
        // slots not yet filled are null, which a tuple's deallocation accepts.
        py::object owned = py::reinterpret_steal<py::object>(o);
        PyTuple_SET_ITEM(o, 0, FieldObject(r.displayName));
        PyTuple_SET_ITEM(o, 1, FieldObject(r.addressType));
        PyTuple_SET_ITEM(o, 2, FieldObject(r.address));
        Untracked(o);
        PyList_SET_ITEM(out.ptr(), Py_ssize_t(i), owned.release().ptr());
    }
    return out;
}

py::list RecipientsResult(const ParsedList& list)
{
    // The callback captures nothing, so the type and the growing list reach it through this
    // pointer.
    struct Context {
        PyTypeObject* type;
        py::list out;
    } context{RecipientType(), py::list()};
    CallFailure failure;
    const bool ok = list.Read(
        [](void* p, const char* const fields[3]) {
            Context& c = *static_cast<Context*>(p);
            PyObject* o = c.type->tp_alloc(c.type, 3);
            if (!o) return false;
            for (int f = 0; f < 3; ++f) {
                // Field 1 is the address type, the one worth looking up among the shared strings.
                PyObject* field = FieldObject(fields[f], f == 1);
                if (!field) {
                    Py_DECREF(o);
                    return false;
                }
                PyTuple_SET_ITEM(o, f, field);
            }
            Untracked(o);
            const int appended = PyList_Append(c.out.ptr(), o);
            // PyList_Append took a reference of its own, so this one is dropped whether or not it
            // succeeded.
            Py_DECREF(o);
            return appended == 0;
        },
        &context, &failure);
    if (!ok) {
        // Reading stops either because the callback hit a Python error, which is then pending and
        // goes first, or because the library's call failed.
        if (PyErr_Occurred()) throw py::error_already_set();
        RaiseFailure(failure);
    }
    return context.out;
}

// field counts fields, not recipients: after a first line with two recipients, the second line's
// first recipient is at fields 6, 7 and 8.
PyObject* ChunkRecipient(const ChunkResults& results, size_t field)
{
    PyTypeObject* type = RecipientType();
    PyObject* o = type->tp_alloc(type, 3);
    if (!o) return nullptr;
    const char* text = results.text.data();
    for (int f = 0; f < 3; ++f) {
        const ChunkResults::Field& at = results.fields[field + size_t(f)];
        PyObject* value;
        // A field marked ascii must be set, as its length is used unchecked. Types go the other
        // way even when ASCII, to get the shared strings.
        if (at.ascii && f != 1) {
            // Known to be ASCII: no decoding to do.
            value = PyUnicode_New(at.length, 127);
            if (value) std::memcpy(PyUnicode_DATA(value), text + at.offset, size_t(at.length));
        } else {
            value = FieldObject(text + at.offset, at.length, f == 1);
        }
        if (!value) {
            Py_DECREF(o);
            return nullptr;
        }
        PyTuple_SET_ITEM(o, f, value);
    }
    Untracked(o);
    return o;
}

std::vector<Recipient> RecipientsArgument(py::handle iterable)
{
    std::vector<Recipient> out;
    ForEachItem(iterable, [&](py::handle item) {
        // A text of three characters is a sequence of three, but no recipient.
        if (PyUnicode_Check(item.ptr()) || PyBytes_Check(item.ptr()) || PyByteArray_Check(item.ptr()))
            throw py::type_error("a recipient must be a Recipient or a (name, type, address) tuple, not a text");
        PyObject* seq = UnlessEnded([&] {
            return PySequence_Fast(item.ptr(), "a recipient must be a Recipient or a (name, type, address) tuple");
        });
        if (!seq) throw py::error_already_set();
        // Keeps the sequence, and with it the borrowed field pointers, alive until the three texts
        // are copied.
        py::object owned = py::reinterpret_steal<py::object>(seq);
        if (PySequence_Fast_GET_SIZE(seq) != 3)
            throw py::value_error("a recipient must have three fields (name, type, address), not " +
                                  std::to_string(PySequence_Fast_GET_SIZE(seq)));
        PyObject** fields = PySequence_Fast_ITEMS(seq);
        Recipient r;
        r.displayName = OptionalTextArgument(fields[0], "a recipient's name");
        r.addressType = OptionalTextArgument(fields[1], "a recipient's type");
        r.address = OptionalTextArgument(fields[2], "a recipient's address");
        out.push_back(std::move(r));
    });
    return out;
}

void RaiseFailure(const CallFailure& failure, const std::string& where)
{
    const std::string message = where + failure.operation + " returned " + ResultName(failure.hr);
    py::object error = py::reinterpret_borrow<py::object>(g_errorType)(message);
    // The cast gives the signed form: 0x80070057 becomes -2147024809.
    error.attr("code") = py::int_(int32_t(failure.hr));
    const std::string name = ResultCodeName(failure.hr);
    error.attr("name") = name.empty() ? py::object(py::none()) : py::object(py::str(name));
    error.attr("operation") = py::str(failure.operation);
    // The finished instance is raised, not the class with a message, so the attributes set above
    // reach the handler.
    PyErr_SetObject(g_errorType, error.ptr());
    throw py::error_already_set();
}

void AddErrorType(py::module_& m)
{
    // One class for the process: a module made again (imported anew after
    // it left sys.modules) raises what the first one's callers catch.
    if (!g_errorType)
        g_errorType = PyErr_NewExceptionWithDoc(
            "recipline.Error",
            "A call of the library failed. code is its result code, a negative 32-bit number\n"
            "(E_INVALIDARG is -2147024809, 0x80070057), name its name ('E_INVALIDARG', or None\n"
            "for a code without one) and operation the library's operation ('Format').",
            nullptr, nullptr);
    if (!g_errorType) throw py::error_already_set();
    // The module gets a reference of its own, so g_errorType stays valid after the module is gone.
    m.add_object("Error", py::handle(g_errorType));
}
