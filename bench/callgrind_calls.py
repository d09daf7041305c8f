#!/usr/bin/env python3
"""Counts the calls a callgrind profile records to the allocation functions
(malloc, calloc, realloc and the C++ operator new, which is counted apart
from the malloc it calls), summed over every caller.

    callgrind_calls.py CALLGRIND.OUT

Prints "malloc=N calloc=N realloc=N new=N" for the collected part only.
"""
import re
import sys

NAMES = {"malloc": "malloc", "calloc": "calloc", "realloc": "realloc",
         "operator new(unsigned long)": "new", "operator new[](unsigned long)": "new"}


def main():
    ids = {}  # compressed name ids of callgrind's output
    counts = dict.fromkeys(["malloc", "calloc", "realloc", "new"], 0)
    callee = None
    ref = re.compile(r"^c?fn=\((\d+)\)(?: (.*))?$")
    with open(sys.argv[1], errors="replace") as f:
        for line in f:
            m = ref.match(line.rstrip("\n"))
            if m:
                if m.group(2) is not None:
                    ids[m.group(1)] = m.group(2)
                name = ids.get(m.group(1), "")
                callee = name if line.startswith("cfn=") else None
                continue
            if line.startswith("calls=") and callee is not None:
                key = NAMES.get(callee)
                if key:
                    counts[key] += int(line.split()[0][6:])
                callee = None
    print(" ".join("%s=%d" % kv for kv in counts.items()))


if __name__ == "__main__":
    main()
