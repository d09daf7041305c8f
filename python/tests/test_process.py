"""The module in its process, each case in an interpreter of its own: the
interpreter ending while daemon threads are inside parse_many or parse,
Ctrl-C during parse_many, and subinterpreters, which are refused."""
import os
import subprocess
import sys
import textwrap

import pytest


def run(code, env=None, timeout=120):
    # A hang (a subinterpreter's import once hung in pybind11) fails here
    # rather than holding the suite; nothing is measured.
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True,
                          timeout=timeout, env=dict(os.environ, **(env or {})))


@pytest.mark.parametrize("call, exit_at", [
    # The main thread ends once the daemon thread has read every line (it
    # parses them), or while it reads them (it runs the generator's code).
    ("recipline.parse_many(items(LINE), threads=0)", "N"),
    ("recipline.parse_many(items(LINE), threads=1)", "N"),
    ("recipline.parse_many(items(LINE), threads=0)", "50_000"),
    ("[recipline.parse(line) for line in items(LINE)]", "50_000"),
])
def test_the_interpreter_ends_while_a_daemon_thread_is_in_the_module(call, exit_at):
    # Before, the thread, ended by the interpreter as it asked for the lock,
    # ended the process in std::terminate (SIGABRT) or, unwound, dropped
    # references without the lock (SIGSEGV).
    result = run("""
        import threading, recipline
        LINE = "John Smith <jsmith@host>, bob@host, \\"Lee, Ann\\" <ann@x>"
        N = 1_000_000
        ready = threading.Event()
        def items(item):
            for i in range(N):
                yield item
                if i == %s:
                    ready.set()
            ready.set()
        def work():
            %s
            print("done", flush=True)
        threading.Thread(target=work, daemon=True).start()
        ready.wait()
        print("exiting", flush=True)
    """ % (exit_at, call), env={
        # Under ThreadSanitizer: the threads of a parked thread's
        # parse_many end and are never joined, by design.
        "TSAN_OPTIONS": os.environ.get("TSAN_OPTIONS", "") + " report_thread_leaks=0",
    })
    assert (result.returncode, result.stderr) == (0, "")
    # The thread was still at work when the process ended.
    assert result.stdout == "exiting\n"


def test_ctrl_c_stops_parse_many_within_its_work():
    # SIGINT comes as soon as the lines are read. Its handler must run
    # while parse_many runs, with few of the lines' results made: a line's
    # results are a few of the interpreter's small blocks, so the blocks
    # allocated when it runs tell how far the call got. Before, the handler
    # ran after the call, with every result made.
    result = run("""
        import os, signal, sys, threading, recipline
        N = 1_000_000
        recipline.parse_many(["a@b"] * 10_000)
        before = sys.getallocatedblocks()
        sample = recipline.parse_many(["a@b"] * 10_000)
        per_line = (sys.getallocatedblocks() - before) / 10_000
        del sample
        read = threading.Event()
        def lines():
            yield from ["a@b"] * N
            read.set()
        def interrupt():
            read.wait()
            os.kill(os.getpid(), signal.SIGINT)
        seen = []
        def handler(signum, frame):
            seen.append((frame.f_code.co_name, sys.getallocatedblocks()))
            raise KeyboardInterrupt
        signal.signal(signal.SIGINT, handler)
        def call():
            global base
            threading.Thread(target=interrupt).start()
            base = sys.getallocatedblocks()
            try:
                recipline.parse_many(lines(), threads=2)
            except KeyboardInterrupt:
                return "interrupted"
            return "finished"
        outcome = call()
        where, blocks = seen[0]
        print(outcome, where, round((blocks - base) / per_line / N, 3))
    """)
    assert result.returncode == 0, result.stderr
    outcome, where, made = result.stdout.split()
    # Seen in the call (not in the lines' generator), a small part of the
    # work done.
    assert (outcome, where) == ("interrupted", "call")
    assert float(made) < 0.25, "results made for %s of the lines when the handler ran" % made


SUBINTERPRETER = '''
try:
    import recipline
    print("imported", flush=True)
except ImportError as e:
    print("refused", "subinterpreter" in str(e), flush=True)
'''


@pytest.mark.parametrize("main_first", [True, False])
def test_subinterpreters_are_refused_and_leave_the_main_one_as_it_was(main_first):
    # Before, an import in a subinterpreter after the main one's replaced
    # the Recipient type parse hands out in the main one; before the main
    # one's, it hung.
    pytest.importorskip("_testcapi")
    result = run("""
        import pickle, _testcapi
        if %s:
            import recipline
        print("subinterpreter", _testcapi.run_in_subinterp(%r), flush=True)
        import recipline
        r = recipline.parse("A <a@b>")[0]
        print(type(r) is recipline.Recipient, pickle.loads(pickle.dumps(r)) == r, flush=True)
        try:
            recipline.format([r], 99)
        except recipline.Error as e:
            print(e.name, flush=True)
    """ % (main_first, SUBINTERPRETER))
    assert result.stdout.split("\n") == ["refused True", "subinterpreter 0", "True True", "E_INVALIDARG", ""]
    assert (result.returncode, result.stderr) == (0, "")
