// Ending.h: a thread of the module's that the interpreter ends as it exits.
//
// A thread that asks for the interpreter's lock once the interpreter has
// begun to end (a daemon thread, when the main thread exits) is ended there
// and then: with pthreads the interpreter calls pthread_exit, which unwinds
// the thread's C++ frames. Their destructors then run without the lock
// while the main thread takes the interpreter apart (references dropped:
// a crash), and a destructor that takes the lock again, or a pool of
// threads still joinable, ends the process in std::terminate. So wherever
// the module gives up the lock or runs Python code (a generator of lines)
// with state of its own on the stack, that unwinding is not let through:
// the thread is parked for good instead, its frames and what they hold
// left as they are until the process ends. Whoever can park holds no
// ParserUse (Calls.h) meanwhile, so that the interpreter's exit is not kept
// waiting.
//
// Each object here belongs to the one thread that made it.
#ifndef RECIPLINE_PYTHON_ENDING_H
#define RECIPLINE_PYTHON_ENDING_H

#include <pybind11/pybind11.h>

#ifdef __GLIBCXX__
#include <cxxabi.h>
#endif

[[noreturn]] void ParkForGood();

// Runs call (a call of the interpreter's that may take the lock or run
// Python code) and returns what it returns; the thread parks instead when
// the interpreter ends it. The unwinding (abi::__forced_unwind) may not be
// caught and left, which aborts, so the thread stays in the handler.
template <class Call>
auto UnlessEnded(const Call& call) -> decltype(call())
{
#ifdef __GLIBCXX__
    try {
        return call();
    } catch (abi::__forced_unwind&) {
        ParkForGood();
    }
#else
    // Elsewhere the thread ends without unwinding its frames.
    return call();
#endif
}

// Calls each(item) for each item of an iterable, whose iterator may be
// Python code. Raises what the iteration raises.
template <class Each>
void ForEachItem(pybind11::handle iterable, const Each& each)
{
    PyObject* it = UnlessEnded([&] { return PyObject_GetIter(iterable.ptr()); });
    if (!it) throw pybind11::error_already_set();
    const pybind11::object iterator = pybind11::reinterpret_steal<pybind11::object>(it);
    for (;;) {
        PyObject* next = UnlessEnded([&] { return PyIter_Next(it); });
        if (!next) break;
        const pybind11::object item = pybind11::reinterpret_steal<pybind11::object>(next);
        each(pybind11::handle(item));
    }
    if (PyErr_Occurred()) throw pybind11::error_already_set();
}

// The interpreter's lock let go around work that does not touch Python, and
// taken back after it.
class Unlocked {
public:
    // Lets go of the lock, which the calling thread holds.
    Unlocked() : m_state(PyEval_SaveThread()) {}
    ~Unlocked()
    {
        if (m_state) Relock();
    }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

    // Takes the lock back (or parks), and lets go of it again.
    void Relock()
    {
        PyThreadState* state = m_state;
        m_state = nullptr;
        UnlessEnded([&] { PyEval_RestoreThread(state); });
    }
    void Unlock() { m_state = PyEval_SaveThread(); }

private:
    PyThreadState* m_state;
};

#endif
