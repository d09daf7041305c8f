#!/usr/bin/env python3
"""Python's email package over an mbox: each message's header is parsed with
email.parser.BytesHeaderParser and the default policy, whose
email.headerregistry address headers decode encoded words; for each From,
To and Cc field one JSON line with the display names of its addresses
(group members one by one).

    names_python.py MBOX > NAMES
The time of the loop (reading and parsing, not writing) goes to standard
error as "TIME seconds messages".
"""
import email.parser
import email.policy
import json
import sys
import time

FIELDS = ("from", "to", "cc")


def messages(path):
    """The raw bytes of each message's header, split at mbox separators."""
    with open(path, "rb") as f:
        header = []
        in_header = False
        previous_empty = True
        for line in f:
            if previous_empty and line.startswith(b"From "):
                if header:
                    yield b"".join(header)
                header = []
                in_header = True
            elif in_header:
                if line in (b"\n", b"\r\n"):
                    in_header = False
                else:
                    header.append(line)
            previous_empty = line in (b"\n", b"\r\n")
        if header:
            yield b"".join(header)


def main():
    parser = email.parser.BytesHeaderParser(policy=email.policy.default)
    out = sys.stdout
    t0 = time.perf_counter()
    count = 0
    for index, raw in enumerate(messages(sys.argv[1])):
        count += 1
        msg = parser.parsebytes(raw)
        for name, value in msg.items():
            if name.lower() not in FIELDS:
                continue
            try:
                names = [a.display_name for a in value.addresses]
            except Exception as e:  # a header the registry could not parse
                names = ["(error: %s)" % type(e).__name__]
            out.write(json.dumps({"message": index, "field": name, "names": names}, ensure_ascii=False) + "\n")
    print("TIME %.3f %d" % (time.perf_counter() - t0, count), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
