#!/usr/bin/python3
"""Writes a seeded mbox archive for the Dask example, its test and benchmark.

    make_mbox.py OUT [--messages N] [--seed S] [--body-lines L]

Messages have From, To and Cc fields (some folded, some with encoded words,
the other systems' address forms among the Internet ones), bodies of L lines
(10) with a "From " line inside a paragraph and an escaped ">From " line now
and then, and every fifth message has CRLF line ends.
"""
import argparse
import random
import sys

NAMES = ["Ann Lee", '"Lee, Ann"', "=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?=", "=?ISO-8859-1?Q?Andr=E9?= Pirard",
         "Bob", "O'Neil", "John (Sales) Smith"]
ADDRESSES = ["ann@corp.example", "bob@host.example", "j.smith@mail.example", "EX:/o=Org/ou=Site/cn=Recipients/cn=alee",
             "X400:c=US;a=ADMD;p=Org;s=Lee;", "CN=Ann Lee/OU=Sales/O=Org@Dom", "NET/PO/BOX"]


def recipient(rng):
    name, address = rng.choice(NAMES), rng.choice(ADDRESSES)
    form = rng.randrange(3)
    if form == 0:
        return "%s <%s>" % (name, address)
    if form == 1:
        return address
    return "%s (%s)" % (address, name)


def message(rng, index, body_lines):
    eol = "\r\n" if index % 5 == 4 else "\n"
    to = [recipient(rng) for _ in range(rng.randrange(1, 5))]
    cc = [recipient(rng) for _ in range(rng.randrange(0, 3))]
    lines = ["From sender%d@example Mon Jan  1 00:00:00 2024" % index, "From: " + recipient(rng)]
    # A long To field is folded after a comma.
    lines.append("To: " + (",%s\t" % eol).join(to) if len(to) > 2 else "To: " + ", ".join(to))
    if cc:
        lines.append("Cc: " + ", ".join(cc))
    lines += ["Subject: message %d" % index, "Message-ID: <%d@example>" % index, ""]
    for i in range(body_lines):
        if i == 2 and index % 3 == 0:
            lines.append("From the body, inside a paragraph: not a boundary")
        elif i == 4 and index % 4 == 0:
            lines.append(">From an escaped line")
        else:
            lines.append("body line %d of message %d" % (i, index))
    lines.append("")
    return eol.join(lines) + eol


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("--messages", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=17)
    ap.add_argument("--body-lines", type=int, default=10)
    args = ap.parse_args(argv)
    rng = random.Random(args.seed)
    with open(args.out, "w", encoding="utf-8", newline="") as f:
        for i in range(args.messages):
            f.write(message(rng, i, args.body_lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
