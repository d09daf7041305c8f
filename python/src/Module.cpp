// Module.cpp: recipline._recipline, the functions the recipline package
// re-exports, with their docstrings. Every call goes to the library through
// the three factories and the interfaces of its public header; a failure
// becomes recipline.Error, never a crash.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdlib>

#include "Calls.h"
#include "Ending.h"
#include "MailFields.h"
#include "MailWriting.h"
#include "Messages.h"
#include "ParseMany.h"
#include "PyText.h"
#include "RecipientLists.h"

namespace {

// Both routes do the same three steps: copy the line into C++ memory, parse it without the
// interpreter's lock, then build Python objects with the lock back. raw picks ParsedList, which
// hands the text to the library as it stands; otherwise ParseMailLine takes care of encoded words
// and fills plain Recipient values.
py::list Parse(py::handle line, bool raw)
{
    // A copy of its own, so that nothing read while the lock is released belongs to a Python
    // object.
    const std::string text = TextArgument(line, "line");
    CallFailure failure;
    bool ok;
    if (raw) {
        ParsedList list;
        {
            // Only the library's parse goes without the lock; the recipients
            // are read into Python strings straight from its arrays.
            Unlocked unlocked;
            // Declared after unlocked, so it is destroyed first: the use of the parser is given
            // back before this thread waits for the interpreter's lock. In the other order a
            // thread stuck waiting for that lock while the interpreter ends would still count as
            // being in the parser.
            ParserUse use;
            if (use.Granted())
                ok = list.Parse(text, &failure);
            else
                ok = false, failure = {"Parse", E_UNEXPECTED};
        }
        // Raised only here, after the block, because making a Python exception needs the lock that
        // the end of the block takes back.
        if (!ok) RaiseFailure(failure);
        return RecipientsResult(list);
    }
    std::vector<Recipient> recipients;
    {
        Unlocked unlocked;
        ParserUse use;
        if (use.Granted())
            ok = ParseMailLine(text, &recipients, &failure);
        else
            ok = false, failure = {"Parse", E_UNEXPECTED};
    }
    if (!ok) RaiseFailure(failure);
    return RecipientsResult(recipients);
}

// Ctrl-C (or any signal with a Python handler) is seen this often while the
// lines are read: a check is an atomic load.
constexpr size_t kLinesBetweenSignalChecks = 4096;

// Works in three stages: collect pointers to the lines' text with the lock held, let ParseMany
// parse without it and hand back chunks in order on this same thread, then report. The callback
// never throws into ParseMany; what goes wrong in it is kept in error and rethrown at the end.
py::list ParseManyLines(py::handle lines, int threads, bool raw)
{
    // The value is cast to unsigned below. Without this check -1 would become 4294967295, the
    // chunk size would drop to one line, and 1000 lines would ask for 1000 threads.
    if (threads < 0) throw py::value_error("threads must be 0 (one per core) or more");
    // The lines are kept, so that their UTF-8 stays while the threads read it.
    py::list kept;
    // A deque, because adding at its end never moves the strings it already holds; pointers into
    // them, kept in texts, would dangle if a vector grew.
    std::deque<std::string> owned;
    std::vector<const char*> texts;
    ForEachItem(lines, [&](py::handle line) {
        kept.append(line);
        texts.push_back(TextPointer(line, "each line", &owned));
        if (texts.size() % kLinesBetweenSignalChecks == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
    });
    // Made at its full length at once, so that each chunk is stored by index. With 1000 lines and
    // 4 threads a chunk is 1000 / 32 = 31 lines, so the third chunk arrives with first = 62 and
    // fills places 62 to 92.
    py::list out(texts.size());
    ManyFailure failure;
    bool failed = false;
    std::exception_ptr error;
    // The cyclic collector would walk every list made so far again and
    // again while they are made; none of them can be part of a cycle.
    const bool collecting = PyGC_Disable();
    {
        Unlocked unlocked;
        // The returned bool is not needed: a failed line sets failed, and a stop from the callback
        // leaves error set.
        ParseMany(
            texts, unsigned(threads), raw,
            [&](size_t first, ChunkResults& results) {
                // The lock is taken only to make the chunk's objects, and to
                // run the handlers of signals that came meanwhile (Ctrl-C's
                // raises KeyboardInterrupt), which stops the threads.
                unlocked.Relock();
                bool go = true;
                try {
                    // ParseMany hands over chunks from the first to the last, each one once, and
                    // hands over none after a failed one.
                    StoreChunk(results, out, first);
                    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
                } catch (...) {
                    // Kept rather than thrown on, so that the lock is released again below and
                    // ParseMany can stop and join its threads in the ordinary way. Returning false
                    // is what makes it stop.
                    error = std::current_exception();
                    go = false;
                }
                unlocked.Unlock();
                return go;
            },
            &failure, &failed);
    }
    // PyGC_Disable told whether the collector was on before; a caller who had switched it off
    // keeps it off.
    if (collecting) PyGC_Enable();
    // From here the lock is held again, which the Python exception inside error needs.
    if (error) std::rethrow_exception(error);
    if (failed) RaiseFailure(failure.failure, "line " + std::to_string(failure.line) + ": ");
    return out;
}

// Has two paths. Without encode and fold, FormatList writes the list in any style with the lock
// held; with either of them, WriteAddressField writes a header field, without the lock. Options
// that belong to the second path are refused on the first instead of being dropped silently.
py::object Format(py::handle recipients, int style, bool exNameOnly, bool dropDuplicateName, bool noTypePrefix,
                  bool encode, bool fold, py::handle charset, py::handle field, py::handle lineEnd)
{
    const std::vector<Recipient> fields = RecipientsArgument(recipients);
    // The flags are combined once and serve both paths, directly in FormatList and through
    // request.flags for a header field.
    const int32_t flags = (exNameOnly ? RECIP_FORMAT_EX_NAME_ONLY : 0) |
                          (dropDuplicateName ? RECIP_FORMAT_DROP_DUP_NAME : 0) |
                          (noTypePrefix ? RECIP_FORMAT_NO_TYPE_PREFIX : 0);
    std::string text;
    CallFailure failure;
    // line_end is not looked at on this path: its default is a text and not None, so a value given
    // by the caller cannot be told from the default.
    if (!encode && !fold) {
        if (!charset.is_none()) throw py::value_error("charset goes with encode=True");
        if (!field.is_none()) throw py::value_error("field goes with encode=True or fold=True");
        if (!FormatList(fields, int32_t(style), flags, &text, &failure)) RaiseFailure(failure);
        return TextResult(text);
    }
    if (style != RECIP_STYLE_INTERNET)
        throw py::value_error("a header field (encode, fold) is written in Style.INTERNET");
    FieldRequest request;
    request.encode = encode;
    request.flags = flags;
    if (!charset.is_none()) {
        // Reached with fold=True alone, where names stay UTF-8 and a charset would have no effect.
        if (!encode) throw py::value_error("charset goes with encode=True");
        request.charset = TextArgument(charset, "charset");
    }
    if (!field.is_none()) {
        request.fieldName = TextArgument(field, "field");
        bool good = !request.fieldName.empty();
        // A field name is printable ASCII without a colon (RFC 5322, 2.2).
        for (char c : request.fieldName) good = good && c > 0x20 && c < 0x7F && c != ':';
        if (!good) throw py::value_error("field must be a field name: printable ASCII, no blank or colon");
    }
    request.lineEnd = TextArgument(lineEnd, "line_end");
    // The text goes into the field at each fold, so anything but a real line end would break the
    // field up or change its content.
    if (request.lineEnd != "\r\n" && request.lineEnd != "\n")
        throw py::value_error("line_end must be '\\r\\n' or '\\n'");
    std::string reason;
    FieldWriteStatus status;
    {
        Unlocked unlocked;
        ParserUse use;
        // The arguments are all C++ values by now, so the writing needs no lock. When the use is
        // refused, the comma expression fills failure first and then gives CallFailed, so that the
        // switch below reports it like any other failed call.
        status = use.Granted() ? WriteAddressField(fields, request, &text, &reason, &failure)
                               : (failure = {"Format", E_UNEXPECTED}, FieldWriteStatus::CallFailed);
    }
    // A failure of the library becomes recipline.Error, while input that cannot be written becomes
    // ValueError, with the reason the writer gave.
    switch (status) {
    case FieldWriteStatus::Ok: break;
    case FieldWriteStatus::CallFailed: RaiseFailure(failure);
    case FieldWriteStatus::BadCharset: throw py::value_error("charset: " + reason);
    case FieldWriteStatus::BadText: throw py::value_error(reason);
    }
    return TextResult(text);
}

// Runs with the lock held throughout. A type of None reaches CanonicalKey as an absent type, which
// the docstring counts as Internet mail.
py::object Canonical(py::handle address, py::handle type, bool caseSensitiveLocalPart)
{
    return TextResult(
        CanonicalKey(TextArgument(address, "address"), OptionalTextArgument(type, "type"), caseSensitiveLocalPart));
}

py::tuple SplitAddressParts(py::handle address)
{
    std::string local;
    std::optional<std::string> domain;
    SplitAddressText(TextArgument(address, "address"), &local, &domain);
    // The domain stays optional up to here, so that an address without one gives None and not an
    // empty str. The cast to py::object gives both arms of the conditional one type.
    return py::make_tuple(TextResult(local), domain ? TextResult(*domain) : py::object(py::none()));
}

// The recipients and the findings come from one call to CheckLine and are returned together,
// because a finding names its recipient by index and means nothing beside another list.
py::tuple Check(py::handle line, bool raw)
{
    const std::string text = TextArgument(line, "line");
    std::vector<Recipient> recipients;
    std::vector<Finding> findings;
    CallFailure failure;
    bool ok;
    {
        Unlocked unlocked;
        ParserUse use;
        ok = use.Granted() ? CheckLine(text, raw, &recipients, &findings, &failure)
                           : (failure = {"Parse", E_UNEXPECTED}, false);
    }
    if (!ok) RaiseFailure(failure);
    py::list found;
    for (const Finding& f : findings)
        found.append(py::make_tuple(f.recipient, TextResult(f.reason), TextResult(f.evidence)));
    return py::make_tuple(RecipientsResult(recipients), found);
}

// separators has three forms: None, one text, or an iterable of texts. '; ' is a single separator
// of two characters, while [';', ' '] gives two separators of one character each.
py::object Quote(py::handle text, py::handle separators, bool ignoreSeparators)
{
    const std::string input = TextArgument(text, "text");
    std::vector<std::string> list;
    const bool own = separators.is_none();
    if (!own) {
        // One text alone is one separator, not its characters.
        if (PyUnicode_Check(separators.ptr()) || PyBytes_Check(separators.ptr())) {
            list.push_back(TextArgument(separators, "a separator"));
        } else {
            ForEachItem(separators, [&](py::handle s) { list.push_back(TextArgument(s, "a separator")); });
        }
    }
    std::string out;
    CallFailure failure;
    // A null pointer stands for the library's own separators. An empty iterable is not the same:
    // it passes a list with nothing in it.
    if (!QuoteText(own ? nullptr : &list, ignoreSeparators, input, &out, &failure)) RaiseFailure(failure);
    return TextResult(out);
}

py::object Unquote(py::handle text, py::handle comma, bool stripType)
{
    const std::string input = TextArgument(text, "text");
    const std::optional<std::string> replacement = OptionalTextArgument(comma, "comma");
    std::string out;
    CallFailure failure;
    // A null pointer leaves commas as they are; otherwise the pointer leads into replacement,
    // which outlives the call.
    if (!UnquoteText(replacement ? &*replacement : nullptr, stripType, input, &out, &failure)) RaiseFailure(failure);
    return TextResult(out);
}

// DecodeWords always lists the words it could not decode; strict only decides whether that list
// becomes an exception or is ignored and the text returned with those words as written.
py::object Decode(py::handle text, bool strict)
{
    std::vector<std::string> failures;
    const std::string out = DecodeWords(TextArgument(text, "text"), &failures);
    if (strict && !failures.empty()) {
        std::string message = "encoded words that cannot be decoded:";
        // Each word is added as a blank, the word and a semicolon, and the last semicolon is then
        // removed: for words A and B the message ends in ": A; B". The list is not empty here, so
        // there is always one to remove.
        for (const std::string& f : failures) message += " " + f + ";";
        message.pop_back();
        throw py::value_error(message);
    }
    return TextResult(out);
}

// Text that is not exactly one header field of acceptable size gives ValueError, each case with
// its own message; a failed library call gives recipline.Error. Unlike parse, it keeps the
// interpreter's lock from start to end.
py::tuple ParseHeader(py::handle field)
{
    std::string name;
    std::vector<Recipient> recipients;
    CallFailure failure;
    switch (ParseHeaderField(TextArgument(field, "field"), &name, &recipients, &failure)) {
    case FieldStatus::Ok: break;
    case FieldStatus::NotAField: throw py::value_error("not a header field (NAME: value)");
    case FieldStatus::TooLong: throw py::value_error("the header field is longer than 16 MB");
    case FieldStatus::MoreThanOne: throw py::value_error("more than one header field: give them one at a time");
    case FieldStatus::CallFailed: RaiseFailure(failure);
    }
    return py::make_tuple(TextResult(name), RecipientsResult(recipients));
}

// parse is the call made once a line, so it is a plain C function of the
// interpreter's (vectorcall) rather than one of pybind11's, whose dispatch
// costs a tenth of a short line's parse.
PyObject* ParseEntry(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames)
{
    // The interpreter calls this function directly, with no pybind11 layer to translate
    // exceptions, so none may leave it: each is turned into a pending Python error and a null
    // result.
    try {
        const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
        // nargs counts positional arguments only, so parse(line='x') is refused here with "0 were
        // given", as the / in the signature promises.
        if (nargs != 1) {
            PyErr_Format(PyExc_TypeError, "parse() takes 1 positional argument (line) but %zd were given", nargs);
            return nullptr;
        }
        bool raw = false;
        for (Py_ssize_t k = 0; k < nkw; ++k) {
            PyObject* name = PyTuple_GET_ITEM(kwnames, k);
            if (PyUnicode_CompareWithASCIIString(name, "raw") != 0) {
                PyErr_Format(PyExc_TypeError, "parse() got an unexpected keyword argument '%U'", name);
                return nullptr;
            }
            // Keyword values follow the positional ones in args: with one line given, the value of
            // the first keyword is args[1].
            const int truth = PyObject_IsTrue(args[nargs + k]);
            // A negative answer means that the object's own truth test raised; that exception is
            // already pending and is passed on.
            if (truth < 0) return nullptr;
            raw = truth != 0;
        }
        // release() hands the list's only reference to the interpreter. Without it the py::list
        // would drop that reference on return and leave a dangling pointer.
        return Parse(args[0], raw).release().ptr();
    } catch (py::error_already_set& e) {
        // The Python exception goes back with its own type and traceback. This handler and the
        // next must stand before the one for std::exception, which would otherwise turn them into
        // a RuntimeError.
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    return nullptr;
}

// The flags tell the interpreter the real parameters behind the cast to PyCFunction, so they must
// change together with ParseEntry's. The function object keeps a pointer to this definition, which
// therefore has to be static. The signature that opens the docstring is written by hand and must
// match what ParseEntry accepts.
PyMethodDef g_parseDef = {"parse", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&ParseEntry)),
                          METH_FASTCALL | METH_KEYWORDS, R"(parse(line, /, *, raw=False)
--

Reads a recipient line (the text of a To or Cc field, str or bytes) into its
recipients, in order, as the recipline command reads it: encoded words
(=?UTF-8?B?SsO8cmdlbg==?=) are stood in for while the library parses, so a
quote, @ or comma inside one never changes the line's structure, and the
display names are decoded afterwards; a word that cannot be decoded stays as
written. With raw=True the line goes to the library as it is and comes back
as the library alone reads it. Never rejects text: what does not fit ends
up, in parentheses, in a display name. A property that is not set is None.
Returns a list of Recipient.

>>> parse('=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>, bob@host')
[Recipient(name='Jürgen Müller', type='SMTP', address='jm@example.com'), Recipient(name=None, type='SMTP', address='bob@host')]

The interpreter's lock is released while the library parses.)"};

void AddFunctions(py::module_& m);

// The module's one state is the process's (the parser, the Recipient and
// Error types), and pybind11 (2.10) keeps its own for the process too,
// bound to the first interpreter that uses it, its lock helpers taking
// that interpreter's thread states: a second interpreter would share or
// replace both, and pybind11's first use in one hangs. So the module is
// made in the main interpreter only, and an import in any other raises
// ImportError before pybind11 runs. Initialised in phases, so that each
// import runs this check (a module initialised in one step is copied into
// a later interpreter without it).
int ExecModule(PyObject* module)
{
    if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
        PyErr_SetString(PyExc_ImportError,
                        "recipline cannot be imported in a subinterpreter: its state is the process's, and it "
                        "runs in the main interpreter only");
        return -1;
    }
    // PYBIND11_MODULE would do this by itself; this module is set up without that macro, and
    // pybind11's own state must exist before the types below are added.
    PYBIND11_ENSURE_INTERNALS_READY
    try {
        py::module_ m = py::reinterpret_borrow<py::module_>(module);
        // The error type comes first, because RaiseFailure needs it if the parser cannot be opened
        // a few lines below.
        AddErrorType(m);
        AddRecipientsType(m);
        CallFailure failure;
        if (!OpenParser(&failure)) RaiseFailure(failure, "loading recipline: ");
        // The parser is released when the interpreter has ended, once the
        // threads still in it (daemon threads' parse_many and parse) have
        // come out: registered once for each interpreter's life.
        static bool s_registered = false;
        // Importing the module afresh in the same interpreter runs ExecModule again, and this
        // keeps CloseParser from being registered a second time. The flag is cleared at the
        // interpreter's end, so one started later in the same process registers again.
        if (!s_registered) {
            s_registered = true;
            // These functions run when the interpreter is already gone, so they may not call into
            // Python. Py_AtExit has a limited number of places and reports when they are full; the
            // C library's atexit then closes the parser at the end of the process.
            if (Py_AtExit([] {
                    CloseParser();
                    s_registered = false;
                }) != 0)
                std::atexit(CloseParser);
        }
        AddFunctions(m);
        return 0;
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (const std::exception& e) {
        // Errors of C++ origin become ImportError, since they reach the caller through an import
        // statement.
        PyErr_SetString(PyExc_ImportError, e.what());
    }
    return -1;
}

// Newer interpreters learn from the second slot that subinterpreters are not supported; headers
// without that macro have no such slot, so ExecModule's own check is still needed. The zero entry
// ends the table.
PyModuleDef_Slot g_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&ExecModule)},
#ifdef Py_mod_multiple_interpreters
    {Py_mod_multiple_interpreters, Py_MOD_MULTIPLE_INTERPRETERS_NOT_SUPPORTED},
#endif
    {0, nullptr},
};

// The 0 after the docstring is the size of the state for each module object: there is none, and
// initialisation in phases refuses a negative size.
PyModuleDef g_module = {
    PyModuleDef_HEAD_INIT,
    "_recipline",
    "The recipline library's calls; use them through the recipline package.",
    0,
    nullptr,
    g_slots,
    nullptr,
    nullptr,
    nullptr,
};

// Called last by ExecModule, once the types exist and the parser is open. Signatures are not
// generated, so each docstring's first line has to be kept in step by hand with the py::arg names
// and defaults next to it.
void AddFunctions(py::module_& m)
{
    m.attr("RECIP_STYLE_LIST_DEFAULT") = RECIP_STYLE_LIST_DEFAULT;
    m.attr("RECIP_STYLE_ADDRESS_FIRST") = RECIP_STYLE_ADDRESS_FIRST;
    m.attr("RECIP_STYLE_INTERNET") = RECIP_STYLE_INTERNET;
    m.attr("RECIP_STYLE_NAMES") = RECIP_STYLE_NAMES;
    m.attr("RECIP_FORMAT_EX_NAME_ONLY") = RECIP_FORMAT_EX_NAME_ONLY;
    m.attr("RECIP_FORMAT_DROP_DUP_NAME") = RECIP_FORMAT_DROP_DUP_NAME;
    m.attr("RECIP_FORMAT_NO_TYPE_PREFIX") = RECIP_FORMAT_NO_TYPE_PREFIX;
    // Worked out once, at import. parse_many with threads=0 asks DefaultThreads again at each call
    // and does not read this attribute, so changing it from Python has no effect there.
    m.attr("default_threads") = DefaultThreads();
    m.attr("__version__") = RECIPLINE_VERSION;
    // The docstrings begin with the signature in the interpreter's own form
    // ("name(text, *, strict=False)\n--\n\n"), which help() shows and
    // inspect.signature reads; pybind11's generated one would stand before it.
    py::options options;
    // Holds for each def made while options lives, that is, to the end of this function.
    options.disable_function_signatures();

    m.def("_set_recipient_type", &SetRecipientType, py::arg("type"));

    // Made by hand because parse does not go through pybind11. The call gives a new reference,
    // which reinterpret_steal takes over without counting it twice.
    PyObject* parse = PyCFunction_NewEx(&g_parseDef, m.ptr(), m.attr("__name__").ptr());
    if (!parse) throw py::error_already_set();
    m.add_object("parse", py::reinterpret_steal<py::object>(parse));

    m.def("parse_many", &ParseManyLines, py::arg("lines"), py::arg("threads") = 0, py::kw_only(),
          py::arg("raw") = false,
          R"(parse_many(lines, threads=0, *, raw=False)
--

parse() of every line of an iterable (raw as parse takes it), spread over
threads (0: one per core, default_threads), the results in the lines' order:
a list of Recipients, one a line, each equal to the list parse gives for the
line, its Recipient objects made when first asked for. The lines are read first;
then the interpreter's lock is released until every line is parsed, so other
Python threads run meanwhile. All threads share the module's one parser, which
the library allows; each line's list is its own. When a line fails, Error
names it ("line 3: ..."). Signal handlers run between chunks of lines, so
Ctrl-C stops it with KeyboardInterrupt.)");

    // The docstring is a raw string, so '\r\n' in its signature stays as backslashes and letters,
    // which a reader of the signature can parse as a Python literal; real line ends there would
    // break it.
    m.def(
        "format", &Format, py::arg("recipients"), py::arg("style") = int(RECIP_STYLE_INTERNET), py::kw_only(),
        py::arg("ex_name_only") = false, py::arg("drop_duplicate_name") = false, py::arg("no_type_prefix") = false,
        py::arg("encode") = false, py::arg("fold") = false, py::arg("charset") = py::none(),
        py::arg("field") = py::none(), py::arg("line_end") = py::str("\r\n"),
        R"(format(recipients, style=Style.INTERNET, *, ex_name_only=False, drop_duplicate_name=False, no_type_prefix=False, encode=False, fold=False, charset=None, field=None, line_end='\r\n')
--

Returns str. Writes recipients (any iterable of Recipient or of (name, type, address), each
field str, bytes or None) as one line in a Style:
ADDRESS_FIRST 'jsmith@host (John Smith)', one a line; INTERNET
'John Smith <jsmith@host>, EX:/o=Org/cn=x'; NAMES 'John Smith, bob@host';
LIST_DEFAULT the list's own (INTERNET).
ex_name_only: an EX recipient with a name is written as its name alone.
drop_duplicate_name: a name that only repeats the address is left out.
no_type_prefix: INTERNET never writes the 'TYPE:' prefix.
Another style (unless there are no recipients) raises Error with E_INVALIDARG;
a recipient with neither name nor address raises Error with E_UNEXPECTED.

encode=True writes the list as an address header field for a 7-bit
transport, as `recipline format --encode` does: each display name that is
not plain ASCII (or holds "=?") as RFC 2047 encoded words, Q or B, whichever
is shorter, in UTF-8 or in charset; no word longer than 75 characters or
splitting a character; folded at 78 columns where RFC 5322 lets a blank
become a line end (line_end and a blank), never inside an address. An
address that is not ASCII has no such form: ValueError. fold=True writes the
same field for a UTF-8 transport (RFC 6532): names stay UTF-8, only folded.
field ('To') is written first, with ': '. Both take Style.INTERNET alone;
the field reads back, through parse_header, as the same recipients.)");

    m.def("canonical", &Canonical, py::arg("address"), py::arg("type") = py::none(), py::kw_only(),
          py::arg("case_sensitive_local_part") = false,
          R"(canonical(address, type=None, *, case_sensitive_local_part=False)
--

The key that two spellings of one address share, for comparing (never for
writing out), as `recipline parse --unique` compares: for Internet mail (type
SMTP in any case, or None) the domain through IDNA (UTS #46, to ASCII, so
lower case: Bücher.example and xn--bcher-kva.example are one) and the local
part in Unicode NFC, case-folded unless case_sensitive_local_part (RFC 5321
leaves its case to the receiving system); an EX address case-folded whole;
any other type's address in NFC, its case kept. Two recipients are the same
when their types are (in any case) and their keys are.)");

    m.def("_split_address", &SplitAddressParts, py::arg("address"),
          "_split_address(address)\n--\n\nThe local part and domain (None without an @), split at the last @ outside "
          "quotes.");
    m.def("_check", &Check, py::arg("line"), py::arg("raw"),
          "_check(line, raw)\n--\n\nThe recipients of a line and the check's findings as (index, reason, evidence).");
    AddMessages(m);

    // The default is ',' and not None, so the library's own separators are used only when the
    // caller asks for them with None.
    m.def("quote", &Quote, py::arg("text"), py::arg("separators") = py::str(","), py::arg("ignore_separators") = false,
          R"(quote(text, separators=',', ignore_separators=False)
--

Returns str. Quotes a user-typed line so that the parser reads it as meant; every
separator found (any of separators, a str or an iterable of them; None for
the library's own) becomes ','. An empty result raises Error with E_FAIL.)");

    m.def("unquote", &Unquote, py::arg("text"), py::arg("comma") = py::none(), py::arg("strip_type") = false,
          R"(unquote(text, comma=None, strip_type=False)
--

Returns str. Removes quotes and escapes; commas outside groups become comma (None keeps
','); strip_type drops a leading 'TYPE:' prefix.)");

    m.def("decode", &Decode, py::arg("text"), py::kw_only(), py::arg("strict") = false,
          R"(decode(text, *, strict=False)
--

Returns str. Decodes the encoded words of a header text (=?charset?B?...?=,
=?charset?Q?...?=) as the recipline command does: adjacent words with only
blanks between them join, and a word that cannot be decoded (unknown
charset, bad base64 or Q text, bytes invalid in its charset) stays as
written, or with strict raises ValueError naming each such word.)");

    m.def("parse_header", &ParseHeader, py::arg("field"), R"(parse_header(field)
--

Returns tuple[str, list[Recipient]]. Reads one header field with its name and folded continuation lines
('To: Ann <a@x>,\r\n  bob@y'): unfolds it, parses its value with encoded
words stood in for, so that the recipients are those of the field as
written, and decodes the display names afterwards, as
`recipline parse --header` does. Returns the name as written and the
recipients. Text that is no field, more than one field, or a field over
16 MB raises ValueError.)");
}

}  // namespace

// The name must be PyInit_ followed by the module's name, or the import does not find it. It
// returns the definition rather than a module: the interpreter creates the module from it and then
// runs ExecModule.
extern "C" PYBIND11_EXPORT PyObject* PyInit__recipline()
{
    // Returns null with ImportError set when the running Python is of another minor version than
    // the one this was compiled for.
    PYBIND11_CHECK_PYTHON_VERSION
    return PyModuleDef_Init(&g_module);
}
