"""What may be shared between threads: the module's one parser, used by
parse_many's threads and by any number of Python threads at once (parse lets
go of the interpreter's lock while the library parses)."""
import threading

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
