// Messages.cpp: the iterator of recipline.messages.
#include "Messages.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Calls.h"
#include "Ending.h"
#include "MailFields.h"
#include "MessageSource.h"
#include "ParseMany.h"
#include "PyText.h"
#include "RecipientLists.h"

namespace {

PyObject* g_messageType = nullptr;  // recipline.Message, set by the package
PyObject* g_fieldType = nullptr;    // recipline.Field

// A batch is read before its fields are parsed, on threads as parse_many
// parses lines: at most this many messages, or this many bytes of fields.
constexpr size_t kBatchMessages = 4096;
constexpr size_t kBatchBytes = 8u << 20;

class MessageIterator {
public:
    MessageIterator(py::object source, std::string name, MailboxKind kind, std::vector<std::string> fields,
                    bool subjectAndDate, bool raw, unsigned threads)
        : m_raw(raw), m_threads(threads), m_name(name)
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

    ~MessageIterator()
    {
        // The thread reading ahead takes no lock of the interpreter's, so
        // it ends while this one waits with the lock held.
        if (m_aheadThread.joinable()) m_aheadThread.join();
    }

    MessageIterator(const MessageIterator&) = delete;
    MessageIterator& operator=(const MessageIterator&) = delete;

    py::object Next()
    {
        if (m_busy) throw std::runtime_error("this messages iterator is already in use by another thread");
        m_busy = true;
        struct Free {
            bool& busy;
            ~Free() { busy = false; }
        } free{m_busy};
        if (m_next == m_batch.size() && !m_ended) Fill();
        if (m_next == m_batch.size()) {
            m_ended = true;
            if (m_error) {
                std::exception_ptr error = m_error;
                m_error = nullptr;
                std::rethrow_exception(error);
            }
            if (m_failed) {
                m_failed = false;
                RaiseFailure(m_failure);
            }
            RaiseStop();
        }
        return MessageObject(m_next++);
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

    // A batch read and parsed, before any Python object.
    struct Batch {
        std::vector<MailMessage> messages;
        std::vector<size_t> firstLine;  // of each message's first field among the lines
        size_t lines = 0;
        std::vector<std::pair<size_t, ChunkResults>> chunks;  // the lines' recipients, by first line
        bool ended = false;                                   // the source has no more
        bool failed = false;                                  // a line's parse failed: failure says which
        ManyFailure failure;
        std::exception_ptr error;  // what reading or parsing threw (out of memory)
    };

    // Reads a batch; for a path without the lock, for a file object with it.
    void ReadMessages(Batch* pBatch)
    {
        size_t bytes = 0;
        while (pBatch->messages.size() < kBatchMessages && bytes < kBatchBytes) {
            MailMessage message;
            if (!m_source->Next(&message)) {
                pBatch->ended = true;
                break;
            }
            for (const HeaderField& f : message.fields) bytes += f.value.size() + f.name.size();
            pBatch->messages.push_back(std::move(message));
        }
    }

    // Parses a batch's fields on threads; without the lock.
    void ParseBatch(Batch* pBatch) const
    {
        std::vector<const char*> lines;
        for (const MailMessage& m : pBatch->messages) {
            pBatch->firstLine.push_back(lines.size());
            for (const HeaderField& f : m.fields) lines.push_back(f.value.c_str());
        }
        pBatch->lines = lines.size();
        ParseMany(
            lines, m_threads, m_raw,
            [&](size_t first, ChunkResults& results) {
                pBatch->chunks.emplace_back(first, std::move(results));
                return true;
            },
            &pBatch->failure, &pBatch->failed);
    }

    // A path's next batch is read and parsed on a thread of its own while
    // the one before is handed out: it shares the source and m_ahead with
    // this thread only before it starts and after it is joined.
    void StartAhead()
    {
        m_ahead = Batch();
        m_aheadThread = std::thread([this] {
            try {
                ReadMessages(&m_ahead);
                ParseBatch(&m_ahead);
            } catch (...) {
                m_ahead.error = std::current_exception();
            }
        });
    }

    void Fill()
    {
        Batch batch;
        if (m_path) {
            if (!m_aheadThread.joinable()) StartAhead();
            {
                Unlocked unlocked;
                m_aheadThread.join();
            }
            batch = std::move(m_ahead);
            if (batch.error) std::rethrow_exception(batch.error);
            if (!batch.ended && !batch.failed) StartAhead();
        } else {
            ReadMessages(&batch);
            Unlocked unlocked;
            ParseBatch(&batch);
        }
        m_next = 0;
        m_ended = batch.ended;
        m_batch = std::move(batch.messages);
        m_firstLine = std::move(batch.firstLine);
        m_lines = py::list(batch.lines);
        for (auto& [first, results] : batch.chunks) StoreChunk(results, m_lines, first);
        if (batch.failed) {
            // The messages before the one whose field failed are given;
            // then the failure.
            size_t keep = 0;
            while (keep < m_batch.size() && m_firstLine[keep] + m_batch[keep].fields.size() <= batch.failure.line)
                ++keep;
            m_batch.resize(keep);
            m_failed = true;
            m_failure = batch.failure.failure;
            m_ended = true;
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

    py::object MessageObject(size_t index)
    {
        MailMessage& m = m_batch[index];
        py::list fields(m.fields.size());
        for (size_t i = 0; i < m.fields.size(); ++i) {
            const HeaderField& f = m.fields[i];
            py::object value = f.tooLong ? py::object(py::none()) : TextResult(f.value);
            // A field too long to keep holds no recipients.
            py::object recipients = m_lines[m_firstLine[index] + i];
            PyObject* field = NewTuple(g_fieldType, {TextResult(f.name), value, recipients}).release().ptr();
            // Texts and a Recipients (no container of the collector's):
            // in no cycle. The Message, whose list of fields is the
            // caller's to change, stays tracked.
            if (PyObject_GC_IsTracked(field)) PyObject_GC_UnTrack(field);
            PyList_SET_ITEM(fields.ptr(), Py_ssize_t(i), field);
        }
        py::object message = NewTuple(
            g_messageType, {TextResult(m.origin.file), py::int_(m.origin.ordinal), py::int_(m.origin.offset),
                            Optional(m.origin.messageId), fields, Optional(m.origin.subject), Optional(m.origin.date),
                            m.error.empty() ? py::object(py::none()) : TextResult(m.error)});
        // Its texts are Python's now.
        m = MailMessage();
        return message;
    }

    bool m_raw;
    unsigned m_threads;
    std::string m_name;
    bool m_path = false;
    bool m_busy = false;
    bool m_ended = false;  // the source has given its last message (or failed)
    py::object m_file;
    std::exception_ptr m_error;  // what the file object's read raised
    bool m_failed = false;       // a field's parse failed: m_failure after the batch
    CallFailure m_failure;
    std::unique_ptr<MessageSource> m_source;
    std::vector<MailMessage> m_batch;  // read, not yet given
    std::vector<size_t> m_firstLine;   // of each message's first field in m_lines
    py::list m_lines;                  // a Recipients for each field of the batch
    size_t m_next = 0;
    Batch m_ahead;  // the next batch, while m_aheadThread runs
    std::thread m_aheadThread;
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
        [](py::object source, py::handle name, py::handle kind, py::handle fields, bool subjectAndDate, bool raw,
           int threads) {
            if (threads < 0) throw py::value_error("threads must be 0 (one per core) or more");
            std::vector<std::string> names;
            ForEachItem(fields, [&](py::handle f) { names.push_back(TextArgument(f, "a field name")); });
            return new MessageIterator(source, TextArgument(name, "the name"), KindOf(TextArgument(kind, "kind")),
                                       std::move(names), subjectAndDate, raw, unsigned(threads));
        },
        py::arg("source"), py::arg("name"), py::arg("kind"), py::arg("fields"), py::arg("subject_and_date"),
        py::arg("raw"), py::arg("threads"),
        "_messages(source, name, kind, fields, subject_and_date, raw, threads)\n--\n\nSee recipline.messages.");
}
