// RecipientLists.cpp: recipline.Recipients, a line's recipients made when
// first asked for.
#include "RecipientLists.h"

#include <new>
#include <utility>

#include "PyText.h"

namespace {

// A chunk's results, held by each of its lines' objects until they have
// made their recipients. Counted with the interpreter's lock held.
struct SharedChunk {
    ChunkResults results;
    size_t holders = 0;
};

void Hold(SharedChunk* chunk)
{
    ++chunk->holders;
}

void LetGo(SharedChunk* chunk)
{
    if (--chunk->holders == 0) delete chunk;
}

struct RecipientsObject {
    PyObject_HEAD SharedChunk* chunk;  // null once made
    size_t firstField;                 // of chunk->results.fields, three a recipient
    uint32_t count;
    PyObject* made;  // the list of Recipient, once made
};

PyTypeObject* g_type = nullptr;

// The line's list of Recipient, made the first time (a borrowed
// reference), or null with the error set.
PyObject* Made(RecipientsObject* self)
{
    if (self->made) return self->made;
    PyObject* list = PyList_New(Py_ssize_t(self->count));
    if (!list) return nullptr;
    for (uint32_t i = 0; i < self->count; ++i) {
        PyObject* r = ChunkRecipient(self->chunk->results, self->firstField + 3 * size_t(i));
        if (!r) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, Py_ssize_t(i), r);
    }
    // Never handed out (slices and to_list are copies), it holds Recipient
    // objects alone and can be in no cycle.
    PyObject_GC_UnTrack(list);
    self->made = list;
    LetGo(self->chunk);
    self->chunk = nullptr;
    return list;
}

RecipientsObject* Self(PyObject* o)
{
    return reinterpret_cast<RecipientsObject*>(o);
}

void Dealloc(PyObject* o)
{
    RecipientsObject* self = Self(o);
    if (self->chunk) LetGo(self->chunk);
    Py_XDECREF(self->made);
    PyTypeObject* type = Py_TYPE(o);
    type->tp_free(o);
    // A heap type is held by each of its objects.
    Py_DECREF(type);
}

Py_ssize_t Length(PyObject* o)
{
    return Py_ssize_t(Self(o)->count);
}

PyObject* Item(PyObject* o, Py_ssize_t i)
{
    PyObject* list = Made(Self(o));
    if (!list) return nullptr;
    if (i < 0 || i >= PyList_GET_SIZE(list)) {
        PyErr_SetString(PyExc_IndexError, "Recipients index out of range");
        return nullptr;
    }
    PyObject* r = PyList_GET_ITEM(list, i);
    Py_INCREF(r);
    return r;
}

PyObject* Subscript(PyObject* o, PyObject* key)
{
    PyObject* list = Made(Self(o));
    return list ? PyObject_GetItem(list, key) : nullptr;
}

int Contains(PyObject* o, PyObject* value)
{
    PyObject* list = Made(Self(o));
    return list ? PySequence_Contains(list, value) : -1;
}

PyObject* Iter(PyObject* o)
{
    PyObject* list = Made(Self(o));
    return list ? PyObject_GetIter(list) : nullptr;
}

PyObject* Repr(PyObject* o)
{
    PyObject* list = Made(Self(o));
    return list ? PyObject_Repr(list) : nullptr;
}

// Compares as the list would: with a list, another Recipients, or
// anything a list compares with.
PyObject* Compare(PyObject* o, PyObject* other, int op)
{
    PyObject* list = Made(Self(o));
    if (!list) return nullptr;
    if (Py_TYPE(other) == g_type) {
        other = Made(Self(other));
        if (!other) return nullptr;
    }
    return PyObject_RichCompare(list, other, op);
}

// A plain list, for pickling and for the list's own methods.
PyObject* ToList(PyObject* o, PyObject*)
{
    PyObject* list = Made(Self(o));
    return list ? PyList_GetSlice(list, 0, PyList_GET_SIZE(list)) : nullptr;
}

PyObject* Reduce(PyObject* o, PyObject*)
{
    PyObject* list = ToList(o, nullptr);
    if (!list) return nullptr;
    return Py_BuildValue("(O(N))", reinterpret_cast<PyObject*>(&PyList_Type), list);
}

PyObject* Forward(PyObject* o, const char* method, PyObject* const* args, Py_ssize_t nargs)
{
    PyObject* list = Made(Self(o));
    if (!list) return nullptr;
    PyObject* name = PyUnicode_FromString(method);
    if (!name) return nullptr;
    PyObject* all[4] = {list, nullptr, nullptr, nullptr};
    if (nargs > 3) {
        Py_DECREF(name);
        PyErr_Format(PyExc_TypeError, "%s expected at most 3 arguments, got %zd", method, nargs);
        return nullptr;
    }
    for (Py_ssize_t i = 0; i < nargs; ++i) all[i + 1] = args[i];
    PyObject* result = PyObject_VectorcallMethod(name, all, size_t(nargs + 1), nullptr);
    Py_DECREF(name);
    return result;
}

PyObject* Index(PyObject* o, PyObject* const* args, Py_ssize_t nargs)
{
    return Forward(o, "index", args, nargs);
}

PyObject* Count(PyObject* o, PyObject* const* args, Py_ssize_t nargs)
{
    return Forward(o, "count", args, nargs);
}

PyMethodDef g_methods[] = {
    {"index", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&Index)), METH_FASTCALL,
     "index($self, value, start=0, stop=sys.maxsize, /)\n--\n\nThe first index of value, as list.index."},
    {"count", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&Count)), METH_FASTCALL,
     "count($self, value, /)\n--\n\nHow many recipients equal value, as list.count."},
    {"to_list", &ToList, METH_NOARGS, "to_list($self, /)\n--\n\nThe recipients as a new list."},
    {"__reduce__", &Reduce, METH_NOARGS, "__reduce__($self, /)\n--\n\nPickled as the list it equals."},
    {nullptr, nullptr, 0, nullptr},
};

const char kDoc[] =
    "The recipients of one line, as parse_many gives them: a read-only sequence of\n"
    "Recipient that equals the list parse gives for the line, and indexes, slices,\n"
    "iterates, prints and pickles as that list (to_list() makes one). Its Recipient\n"
    "objects are made the first time they are asked for.";

}  // namespace

void AddRecipientsType(py::module_& m)
{
    if (!g_type) {
        PyType_Slot slots[] = {
            {Py_tp_dealloc, reinterpret_cast<void*>(&Dealloc)},
            {Py_tp_repr, reinterpret_cast<void*>(&Repr)},
            {Py_tp_hash, reinterpret_cast<void*>(&PyObject_HashNotImplemented)},
            {Py_tp_richcompare, reinterpret_cast<void*>(&Compare)},
            {Py_tp_iter, reinterpret_cast<void*>(&Iter)},
            {Py_tp_methods, g_methods},
            {Py_tp_doc, const_cast<char*>(kDoc)},
            {Py_sq_length, reinterpret_cast<void*>(&Length)},
            {Py_sq_item, reinterpret_cast<void*>(&Item)},
            {Py_sq_contains, reinterpret_cast<void*>(&Contains)},
            {Py_mp_length, reinterpret_cast<void*>(&Length)},
            {Py_mp_subscript, reinterpret_cast<void*>(&Subscript)},
            {0, nullptr},
        };
        PyType_Spec typeSpec = {"recipline.Recipients", int(sizeof(RecipientsObject)), 0,
                                Py_TPFLAGS_DEFAULT | Py_TPFLAGS_SEQUENCE | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
        PyObject* type = PyType_FromSpec(&typeSpec);
        if (!type) throw py::error_already_set();
        // One type for the process, as Error.
        g_type = reinterpret_cast<PyTypeObject*>(type);
    }
    Py_INCREF(g_type);
    m.add_object("Recipients", py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(g_type)));
}

void StoreChunk(ChunkResults& results, py::list& out, size_t first)
{
    SharedChunk* chunk = new SharedChunk;
    chunk->results = std::move(results);
    // Held while the lines are made, so that a failure half-way frees it.
    Hold(chunk);
    size_t field = 0;
    PyObject* error = nullptr;
    for (size_t line = 0; line < chunk->results.recipients.size() && !error; ++line) {
        RecipientsObject* o = PyObject_New(RecipientsObject, g_type);
        if (!o) {
            error = PyErr_Occurred();
            break;
        }
        o->chunk = chunk;
        Hold(chunk);
        o->firstField = field;
        o->count = chunk->results.recipients[line];
        o->made = nullptr;
        field += 3 * size_t(o->count);
        PyList_SET_ITEM(out.ptr(), Py_ssize_t(first + line), reinterpret_cast<PyObject*>(o));
    }
    LetGo(chunk);
    if (error) throw py::error_already_set();
}
