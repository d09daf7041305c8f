// Messages.cpp: the iterator of recipline.messages.
#include "Messages.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calls.h"
#include "Ending.h"
#include "MailFields.h"
#include "MessageSource.h"
#include "PyText.h"

namespace {

PyObject* g_messageType = nullptr;  // recipline.Message, set by the package
PyObject* g_fieldType = nullptr;    // recipline.Field

// One message read and its fields parsed, before any Python object.
struct ReadMessage {
    MailMessage message;
    std::vector<std::optional<std::vector<Recipient>>> recipients;  // per field; none when too long
    CallFailure failure;
    bool failed = false;
};

class MessageIterator {
public:
    MessageIterator(py::object source, std::string name, MailboxKind kind, std::vector<std::string> fields,
                    bool subjectAndDate, bool raw)
        : m_raw(raw), m_name(name)
    {
        MessageOptions options;
        options.kind = kind;
        options.fields = std::move(fields);
        options.subjectAndDate = subjectAndDate;
        if (PyUnicode_Check(source.ptr()) || PyBytes_Check(source.ptr())) {
            m_source = MessageSource::Open(TextArgument(source, "the path"), options);
            m_path = true;
        } else {
            m_file = source;
            // Called by Next with the interpreter's lock held.
            m_source = MessageSource::FromReader([this](char* buf, size_t n) -> long { return ReadFile(buf, n); }, name,
                                                 options);
        }
    }

    MessageIterator(const MessageIterator&) = delete;
    MessageIterator& operator=(const MessageIterator&) = delete;

    py::object Next()
    {
        if (m_busy) throw std::runtime_error("this messages iterator is already in use by another thread");
        if (m_done) throw py::stop_iteration();
        m_busy = true;
        struct Free {
            bool& busy;
            ~Free() { busy = false; }
        } free{m_busy};
        ReadMessage read;
        bool got;
        if (m_path) {
            Unlocked unlocked;
            ParserUse use;
            got = m_source->Next(&read.message);
            if (got) Parse(&read, use.Granted());
        } else {
            got = m_source->Next(&read.message);
            if (m_error) {
                m_done = true;
                std::rethrow_exception(m_error);
            }
            if (got) {
                Unlocked unlocked;
                ParserUse use;
                Parse(&read, use.Granted());
            }
        }
        if (!got) {
            m_done = true;
            RaiseStop();
        }
        if (read.failed) RaiseFailure(read.failure);
        return MessageObject(read);
    }

private:
    long ReadFile(char* buf, size_t n)
    {
        if (m_error) return -1;
        try {
            py::object chunk = m_file.attr("read")(n);
            if (!PyBytes_Check(chunk.ptr()))
                throw py::type_error("the file object's read() must give bytes: open the file in binary mode");
            const size_t got = size_t(PyBytes_GET_SIZE(chunk.ptr()));
            if (got > n) throw py::value_error("the file object's read(n) gave more than n bytes");
            std::memcpy(buf, PyBytes_AS_STRING(chunk.ptr()), got);
            return long(got);
        } catch (...) {
            m_error = std::current_exception();
            return -1;
        }
    }

    void Parse(ReadMessage* pRead, bool granted)
    {
        for (const HeaderField& f : pRead->message.fields) {
            pRead->recipients.emplace_back();
            if (f.tooLong || pRead->failed) continue;
            if (!granted) {
                pRead->failed = true;
                pRead->failure = {"Parse", E_UNEXPECTED};
                continue;
            }
            std::vector<Recipient> rs;
            const bool ok = m_raw ? ParseLine(f.value, &rs, &pRead->failure, m_parser.Get())
                                  : ParseMailLine(f.value, &rs, &pRead->failure, m_parser.Get());
            if (ok)
                pRead->recipients.back() = std::move(rs);
            else
                pRead->failed = true;
        }
    }

    [[noreturn]] void RaiseStop()
    {
        const std::string text = m_name + ": " + m_source->ErrorText();
        switch (m_source->Error()) {
        case MailError::None: throw py::stop_iteration();
        case MailError::CannotOpen:
        case MailError::CannotRead: PyErr_SetString(PyExc_OSError, text.c_str()); break;
        case MailError::NotAMailbox:
        case MailError::BadCompression: PyErr_SetString(PyExc_ValueError, text.c_str()); break;
        case MailError::NoDecompressor: PyErr_SetString(PyExc_RuntimeError, text.c_str()); break;
        }
        throw py::error_already_set();
    }

    static py::object Optional(const std::optional<std::string>& text) { return text ? TextResult(*text) : py::none(); }

    static py::object NewTuple(PyObject* type, std::initializer_list<py::object> items)
    {
        if (!type) throw py::type_error("recipline._recipline is used through the recipline package");
        PyTypeObject* t = reinterpret_cast<PyTypeObject*>(type);
        PyObject* o = t->tp_alloc(t, Py_ssize_t(items.size()));
        if (!o) throw py::error_already_set();
        Py_ssize_t i = 0;
        for (const py::object& item : items) PyTuple_SET_ITEM(o, i++, item.inc_ref().ptr());
        return py::reinterpret_steal<py::object>(o);
    }

    py::object MessageObject(const ReadMessage& read) const
    {
        const MailMessage& m = read.message;
        py::list fields(m.fields.size());
        for (size_t i = 0; i < m.fields.size(); ++i) {
            const HeaderField& f = m.fields[i];
            const auto& rs = read.recipients[i];
            py::object value = f.tooLong ? py::object(py::none()) : TextResult(f.value);
            py::object recipients = rs ? py::object(RecipientsResult(*rs)) : py::object(py::list());
            PyList_SET_ITEM(fields.ptr(), Py_ssize_t(i),
                            NewTuple(g_fieldType, {TextResult(f.name), value, recipients}).release().ptr());
        }
        return NewTuple(g_messageType,
                        {TextResult(m.origin.file), py::int_(m.origin.ordinal), py::int_(m.origin.offset),
                         Optional(m.origin.messageId), fields, Optional(m.origin.subject), Optional(m.origin.date),
                         m.error.empty() ? py::object(py::none()) : TextResult(m.error)});
    }

    bool m_raw;
    std::string m_name;
    bool m_path = false;
    bool m_busy = false;
    bool m_done = false;
    py::object m_file;
    std::exception_ptr m_error;  // what the file object's read raised
    ThreadParser m_parser;       // used by one thread at a time, as the iterator is
    std::unique_ptr<MessageSource> m_source;
};

MailboxKind KindOf(const std::string& kind)
{
    if (kind == "guess") return MailboxKind::Guess;
    if (kind == "mbox") return MailboxKind::Mbox;
    if (kind == "message") return MailboxKind::Message;
    throw py::value_error("kind must be 'guess', 'mbox' or 'message', not '" + kind + "'");
}

void SetMessageTypes(py::handle message, py::handle field)
{
    for (py::handle t : {message, field}) {
        if (!PyType_Check(t.ptr()) || !PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(t.ptr()), &PyTuple_Type))
            throw py::type_error("the message types must be subclasses of tuple");
    }
    Py_XDECREF(g_messageType);
    Py_XDECREF(g_fieldType);
    g_messageType = message.inc_ref().ptr();
    g_fieldType = field.inc_ref().ptr();
}

}  // namespace

void AddMessages(py::module_& m)
{
    py::class_<MessageIterator>(m, "_MessageIterator")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &MessageIterator::Next);
    m.def("_set_message_types", &SetMessageTypes, py::arg("message"), py::arg("field"));
    m.def(
        "_messages",
        [](py::object source, py::handle name, py::handle kind, py::handle fields, bool subjectAndDate, bool raw) {
            std::vector<std::string> names;
            ForEachItem(fields, [&](py::handle f) { names.push_back(TextArgument(f, "a field name")); });
            return new MessageIterator(source, TextArgument(name, "the name"), KindOf(TextArgument(kind, "kind")),
                                       std::move(names), subjectAndDate, raw);
        },
        py::arg("source"), py::arg("name"), py::arg("kind"), py::arg("fields"), py::arg("subject_and_date"),
        py::arg("raw"), "_messages(source, name, kind, fields, subject_and_date, raw)\n--\n\nSee recipline.messages.");
}
