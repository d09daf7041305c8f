#!/usr/bin/python3
"""recipline's Python module against Python's own address parsers, on the bench
corpus, in one run; then the hostile shapes through Python at growing sizes.

    PYTHONPATH=build/<dir>/python /usr/bin/python3 bench/python_bench.py [CORPUS] [--rounds N] [--skip-headerregistry]

CORPUS is one recipient line a line (bench/corpus/small-10000.txt, written by
bench/gen_corpus.py). Rows, each the best of N rounds (3) over every line:
  recipline.parse         one call a line, Recipient objects included
  parse_many/T            the whole corpus in one call on T threads (1, 2, 4, 8, one per core)
  parse_many/T made       the same, and every Recipient object made (each line iterated)
  getaddresses            email.utils.getaddresses([line]) a line
  headerregistry          email.headerregistry's AddressHeader (through
                          HeaderRegistry) a line; lines it raises on are counted
Lines/s, recipients found, and the ratio to getaddresses. The hostile table
gives the seconds of one parse of each shape of tests/hostile at n, 2n, 4n and
8n bytes and the growth per doubling (2.0 is linear, 4.0 quadratic).
Run it with /usr/bin/python3 (Debian's, which the module is built for).
"""
import argparse
import email.headerregistry
import email.utils
import os
import sys
import time

import recipline


def best(rounds, fn, count=lambda r: r):
    """The best time of fn() over the rounds, freeing its result included
    (as a loop frees each line's), and count(result)."""
    times, counted = [], None
    for _ in range(rounds):
        t0 = time.perf_counter()
        result = fn()
        counted = count(result)
        del result
        times.append(time.perf_counter() - t0)
    return min(times), counted


def count_parse(lines):
    n = 0
    for line in lines:
        n += len(recipline.parse(line))
    return n


def every_recipient(results):
    """The results, each line's Recipient objects made by iterating it."""
    for line in results:
        for _ in line:
            pass
    return results


def count_getaddresses(lines):
    n = 0
    for line in lines:
        n += len(email.utils.getaddresses([line]))
    return n


def count_headerregistry(lines):
    registry = email.headerregistry.HeaderRegistry()
    n = errors = 0
    for line in lines:
        try:
            n += len(registry("To", line).addresses)
        except Exception:  # it raises on some forms (X.400: AttributeError)
            errors += 1
    return n, errors


HOSTILE = [
    ("nested_parentheses", lambda n: "(" * (n // 2) + ")" * (n // 2)),
    ("unclosed_parentheses", lambda n: "(" * n),
    ("colons", lambda n: ":" * n),
    ("angle_brackets", lambda n: "<" * n),
    ("quotes", lambda n: '"' * n),
    ("backslashes", lambda n: "\\" * n),
    ("commas", lambda n: "," * n),
    ("comma_blanks", lambda n: ", " * (n // 2)),
    ("empty_angles", lambda n: "<>," * (n // 3)),
    ("long_word", lambda n: "x" * n),
    ("long_address", lambda n: "l" * n + "@host"),
    ("long_quoted_name", lambda n: '"' + "n" * n + '" <a@b>'),
    ("recipients", lambda n: ("Jane Doe <jane.doe@mail.example.org>, " * (n // 38 + 1))[:n]),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("corpus", nargs="?", default=os.path.join(here, "corpus", "small-10000.txt"))
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--skip-headerregistry", action="store_true")
    # 200000 bytes of nested_parentheses are 100 000 nested comments.
    ap.add_argument("--hostile-n", type=int, default=200000, help="the smallest size of the hostile shapes (bytes)")
    args = ap.parse_args()
    if not os.path.exists(args.corpus):
        print("no corpus at %s: run bench/gen_corpus.py (or bench/compare.sh) first" % args.corpus, file=sys.stderr)
        return 2
    with open(args.corpus, "rb") as f:
        raw = f.read().split(b"\n")
    if raw and raw[-1] == b"":
        raw.pop()
    # The Python parsers take str; decoding is done before the clock starts.
    lines = [l.decode("utf-8", "surrogateescape") for l in raw]
    nbytes = sum(len(l) for l in raw)
    print("corpus %s: %d lines, %d bytes; best of %d rounds; %d cores (os.cpu_count)"
          % (args.corpus, len(lines), nbytes, args.rounds, os.cpu_count()))

    rows = []
    t, n = best(args.rounds, lambda: count_parse(lines))
    rows.append(("recipline.parse", t, n, ""))
    for threads in sorted({1, 2, 4, 8, recipline.default_threads}):
        t, n = best(args.rounds, lambda: recipline.parse_many(lines, threads=threads),
                    lambda res: sum(len(r) for r in res))
        rows.append(("parse_many/%d" % threads, t, n, ""))
    # The Recipient objects a line's Recipients makes when first asked for.
    for threads in (1, 4):
        t, n = best(args.rounds, lambda: every_recipient(recipline.parse_many(lines, threads=threads)),
                    lambda res: sum(len(r) for r in res))
        rows.append(("parse_many/%d made" % threads, t, n, ""))
    t, n = best(args.rounds, lambda: count_getaddresses(lines))
    rows.append(("getaddresses", t, n, ""))
    if not args.skip_headerregistry:
        t, (n, errors) = best(1, lambda: count_headerregistry(lines))
        rows.append(("headerregistry", t, n, "%d lines raised (1 round)" % errors))

    base = next(r for r in rows if r[0] == "getaddresses")[1]
    one = next(r for r in rows if r[0] == "parse_many/1")[1]
    one_made = next(r for r in rows if r[0] == "parse_many/1 made")[1]
    print("\n| parser | lines/s | MB/s | recipients | x getaddresses | x parse_many/1 (made: of /1 made) | note |")
    print("|---|---:|---:|---:|---:|---:|---|")
    for name, t, n, note in rows:
        print("| %s | %.0f | %.1f | %d | %.1f | %s | %s |" % (
            name, len(lines) / t, nbytes / 1e6 / t, n, base / t,
            "%.2f" % ((one_made if name.endswith("made") else one) / t) if name.startswith("parse_many") else "",
            note))

    print("\nhostile shapes through recipline.parse, seconds of one parse (growth per doubling: 2.0 linear)")
    sizes = [args.hostile_n * k for k in (1, 2, 4, 8)]
    print("| shape | " + " | ".join("%d B" % s for s in sizes) + " | growth |")
    print("|---|" + "---:|" * (len(sizes) + 1))
    for name, make in HOSTILE:
        secs = []
        for size in sizes:
            text = make(size)
            secs.append(best(2, lambda: recipline.parse(text), len)[0])
        growth = (secs[-1] / secs[0]) ** (1 / 3) if secs[0] > 0 else float("nan")
        print("| %s | %s | %.1f |" % (name, " | ".join("%.4f" % s for s in secs), growth))
    return 0


if __name__ == "__main__":
    sys.exit(main())
