#!/usr/bin/env python3
"""Python's email.utils.getaddresses over every line of a corpus, one call per
line as a program reading one To field at a time makes it.

    getaddresses_bench.py CORPUS
"""
import sys
import time
from email.utils import getaddresses


def main():
    if len(sys.argv) != 2:
        print("usage: getaddresses_bench.py CORPUS", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        raw = f.read().split(b"\n")
    if raw and raw[-1] == b"":
        raw.pop()
    nbytes = sum(len(l) for l in raw)
    # getaddresses works on str; decoding is done before the clock starts.
    lines = [l.decode("utf-8") for l in raw]
    t0 = time.perf_counter()
    n = 0
    for line in lines:
        n += len(getaddresses([line]))
    t1 = time.perf_counter()
    print("BENCH getaddresses %d %d %d %.6f" % (nbytes, len(lines), n, t1 - t0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
