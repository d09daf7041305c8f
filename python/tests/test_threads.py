"""What may be shared between threads: the module's one parser, used by
parse_many's threads and by any number of Python threads at once (parse lets
go of the interpreter's lock while the library parses); one parse_many result
read by several threads; a messages iterator, whose fields are parsed on
threads and which one thread at a time may use."""
import gc
import threading
import time

import pytest

import recipline

LINES = [
    "John Smith <jsmith@host>, bob@host",
    '"Smith, John" <js@host>',
    "EX:/o=Org/ou=Site/cn=Recipients/cn=js, X400:c=US;a=ADMD;p=Org;s=Smith;",
    "a@b c@d",
    "",
    "(" * 2000 + "x" + ")" * 2000 + " <a@b>",
    "#jsmith at hq, NET/PO/JSMITH, CN=John Smith/OU=Sales/O=Acme@AcmeDomain",
] * 300


@pytest.fixture(scope="module")
def expected():
    return [recipline.parse(line) for line in LINES]


@pytest.mark.parametrize("threads", [0, 1, 2, 4, 16, len(LINES) + 5])
def test_parse_many_keeps_the_order_on_any_number_of_threads(threads, expected):
    assert recipline.parse_many(LINES, threads=threads) == expected


def test_parse_many_takes_any_iterable_and_nothing():
    assert recipline.parse_many(iter([b"a@b", "c@d"])) == [recipline.parse("a@b"), recipline.parse("c@d")]
    assert recipline.parse_many([]) == []
    with pytest.raises(ValueError):
        recipline.parse_many(["a@b"], threads=-1)
    with pytest.raises(TypeError):
        recipline.parse_many(["a@b", 7])
    for nul in ("a\0b", b"a\0b"):
        with pytest.raises(ValueError):
            recipline.parse_many(["a@b", nul])
    # Lines made on the fly stay alive while the threads read them.
    lines = ("%d@host, \udcff%d <x@y>" % (i, i) for i in range(2000))
    assert recipline.parse_many(lines, threads=4)[1999] == recipline.parse("1999@host, \udcff1999 <x@y>")


def test_python_threads_share_the_module_at_once(expected):
    # Each thread parses, formats, quotes and runs parse_many of its own
    # at the same time; every result must be what one thread alone gets.
    formatted = [recipline.format(r) for r in expected[:7]]
    quoted = recipline.quote("Lee, Ann <first.last@host>")
    failures = []
    start = threading.Barrier(8)

    def work(k):
        try:
            start.wait()
            for round in range(3):
                if recipline.parse_many(LINES[k::8], threads=2) != expected[k::8]:
                    failures.append("parse_many %d" % k)
                for line, want, text in zip(LINES[:7], expected[:7], formatted):
                    if recipline.parse(line) != want or recipline.format(want) != text:
                        failures.append("parse/format %d" % k)
                if recipline.quote("Lee, Ann <first.last@host>") != quoted:
                    failures.append("quote %d" % k)
        except Exception as e:  # a thread's exception would otherwise pass unseen
            failures.append(repr(e))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_parse_lets_other_python_threads_run():
    # While one thread is inside a long parse_many, another makes progress.
    progress = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            progress.append(1)

    t = threading.Thread(target=count)
    t.start()
    try:
        before = len(progress)
        recipline.parse_many(LINES * 5, threads=1)
        during = len(progress) - before
    finally:
        stop.set()
        t.join()
    assert during > 0


def test_parse_many_gives_one_sequence_a_line_that_acts_as_its_list(expected):
    import collections.abc
    import pickle

    got = recipline.parse_many(LINES[:7], threads=2)
    for line, want in zip(got, expected[:7]):
        assert isinstance(line, recipline.Recipients) and isinstance(line, collections.abc.Sequence)
        assert len(line) == len(want) and line == want and want == line and not line != want
        assert repr(line) == repr(want) and list(line) == want and line.to_list() == want
        assert line[:] == want[:] and line[::-1] == want[::-1]
        if want:
            assert line[-1] == want[-1] and line[0] is line[0]  # made once
            # Texts alone: no work for the cyclic collector.
            assert not gc.is_tracked(line[0]) and not gc.is_tracked(want[0])
            assert all(r in line for r in want) and line.count(want[0]) == want.count(want[0])
            assert line.index(want[-1]) == want.index(want[-1])
        assert pickle.loads(pickle.dumps(line)) == want
        with pytest.raises(IndexError):
            line[len(want)]
        with pytest.raises(TypeError):
            hash(line)
    assert got[0] != got[1] and got[0] == recipline.parse_many(LINES[:1])[0]
    with pytest.raises(TypeError):
        recipline.Recipients()


def test_threads_share_one_parse_many_result():
    # A chunk's lines are made into Recipient objects by whichever thread
    # asks first; the chunk is let go when its last line has them.
    lines = LINES[:7] * 40
    want = [recipline.parse(l) for l in lines]
    for _ in range(5):
        got = recipline.parse_many(lines, threads=4)
        failures = []

        def read(k):
            for i in range(k, len(got), 3):
                if list(got[i]) != want[i]:
                    failures.append(i)

        threads = [threading.Thread(target=read, args=(k,)) for k in range(3)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        assert not failures
        del got


def test_messages_parse_their_fields_on_threads(tmp_path):
    path = tmp_path / "box.mbox"
    path.write_bytes(b"".join(b"From x\nTo: %s\nCc: =?UTF-8?Q?N=C3=BC_%d?= <n%d@x>\n\nbody\n\n"
                              % (LINES[i % 7].encode(), i, i) for i in range(10000)))
    # Three batches, the next read on a thread of the iterator's while one is handed out.
    one = [(m.ordinal, [(f.name, list(f.recipients)) for f in m.fields]) for m in recipline.messages(path, threads=1)]
    assert len(one) == 10000
    # An iterator left half-way waits for the batch read ahead.
    it = recipline.messages(path)
    next(it)
    del it
    for threads in (0, 4):
        assert [(m.ordinal, [(f.name, list(f.recipients)) for f in m.fields])
                for m in recipline.messages(path, threads=threads)] == one


def test_one_iterator_is_used_by_one_thread_at_a_time(tmp_path):
    # Many threads pull from one iterator: each message comes once, and a
    # thread that finds it in use by another is told so.
    path = tmp_path / "big.mbox"
    path.write_bytes(b"".join(b"From x\nTo: a%d@x, B <b@y>\n\n" % i for i in range(900)))
    it = recipline.messages(path)
    seen, busy, errors = [], [], []

    def pull():
        while True:
            try:
                m = next(it)
            except StopIteration:
                return
            except RuntimeError:
                busy.append(1)
                time.sleep(0.0001)
                continue
            except Exception as e:  # anything else is a fault
                errors.append(e)
                return
            seen.append(m.ordinal)

    threads = [threading.Thread(target=pull) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors
    assert sorted(seen) == list(range(1, 901))
