#!/usr/bin/env python3
"""Writes a deterministic corpus of recipient lines, one line per To/Cc field.

Most recipients are Internet mail in every shape a header carries; a smaller
share are the other address systems' forms. Each line holds 1 to 20
recipients, about 3 on average. The same seed and size give the same bytes on
every machine (only the standard library's seeded generator is used).

    gen_corpus.py --lines 10000 OUT          # a fixed number of lines
    gen_corpus.py --megabytes 50 OUT         # lines until the size is reached
    gen_corpus.py --plain --megabytes 50 OUT # plain Internet forms only

--plain keeps to the Internet shapes every peer parses the same way and
counts alike (no groups, no other systems' forms), so the recipients each
parser counts can be checked against each other.
"""
import argparse
import random
import sys

FIRST = ["John", "Mary", "Ahmed", "Wei", "Olga", "Pierre", "Sanjay", "Ana", "Kenji", "Fatima",
         "Lars", "Chloe", "Dmitri", "Grace", "Tomasz", "Aisha", "Robert", "Ingrid", "Luis", "Mei",
         "Noah", "Zoe", "Hannah", "Omar", "Elena", "Jakob", "Priya", "Sean", "Yuki", "Carlos"]
LAST = ["Smith", "Johnson", "Nguyen", "Garcia", "Kowalski", "Okafor", "Schmidt", "Rossi",
        "Tanaka", "Dubois", "Ivanova", "O'Brien", "Larsen", "Haddad", "Chen", "Silva", "Novak",
        "Fischer", "Patel", "Murphy", "Andersson", "Moreau", "Kim", "Lopez", "Weber", "Costa"]
# A few names outside ASCII, as UTF-8 bytes straight in the header.
FIRST_8BIT = ["José", "Zoë", "Jürgen", "Søren", "François", "Łukasz", "Ömer"]
LAST_8BIT = ["Müller", "Peña", "Ångström", "Gonçalves", "Dvořák", "Øvergård"]
DOMAINS = ["example.com", "mail.example.org", "corp.acme.com", "lists.example.net", "host",
           "sales.globex.co.uk", "eu.initech.de", "university.edu", "dept.cs.university.edu"]
ORGS = ["Acme", "Globex", "Initech", "Umbrella", "Hooli", "Contoso"]
SITES = ["Site", "Sales", "HQ", "Research", "EMEA", "Support"]
TEAMS = ["team", "board", "ops-list", "Project X", "undisclosed-recipients"]
TITLES = ["Dr", "Mr", "Ms", "Prof"]


class Maker:
    def __init__(self, rng):
        self.r = rng

    def first(self):
        return self.r.choice(FIRST_8BIT) if self.r.random() < 0.03 else self.r.choice(FIRST)

    def last(self):
        return self.r.choice(LAST_8BIT) if self.r.random() < 0.03 else self.r.choice(LAST)

    def local(self, first, last):
        r = self.r
        first = first.encode("ascii", "ignore").decode().lower() or "user"
        last = last.replace("'", "").encode("ascii", "ignore").decode().lower() or "name"
        k = r.randrange(6)
        if k == 0:
            return first + "." + last
        if k == 1:
            return first[0] + last
        if k == 2:
            return first + "_" + last + str(r.randrange(100))
        if k == 3:
            return last
        if k == 4:
            return first + "+" + r.choice(["news", "billing", "tag"])
        return first + "." + last[0]

    def addr(self, first=None, last=None):
        first = first or self.first()
        last = last or self.last()
        return self.local(first, last) + "@" + self.r.choice(DOMAINS)

    # Internet mail shapes -------------------------------------------------
    def bare(self):
        return self.addr()

    def name_angle(self):
        f, l = self.first(), self.last()
        if self.r.random() < 0.02:  # an unquoted title with its dot
            return "%s. %s %s <%s>" % (self.r.choice(TITLES), f, l, self.addr(f, l))
        return "%s %s <%s>" % (f, l, self.addr(f, l))

    def quoted_comma(self):
        f, l = self.first(), self.last()
        return '"%s, %s" <%s>' % (l, f, self.addr(f, l))

    def quoted_escaped(self):
        f, l = self.first(), self.last()
        nick = self.r.choice(["Bob", "The Boss", "JJ", "Doc"])
        return '"%s \\"%s\\" %s" <%s>' % (f, nick, l, self.addr(f, l))

    def comment_name(self):
        f, l = self.first(), self.last()
        return "%s (%s %s)" % (self.addr(f, l), f, l)

    def angle_only(self):
        return "<%s>" % self.addr()

    def group(self):
        team = self.r.choice(TEAMS)
        if team == "undisclosed-recipients":
            return team + ":;"
        members = [self.addr() for _ in range(self.r.randint(1, 4))]
        return "%s: %s;" % (team, ", ".join(members))

    # Other address systems -------------------------------------------------
    def exchange(self):
        f, l = self.first(), self.last()
        cn = (f[0] + l).lower().encode("ascii", "ignore").decode() or "js"
        dn = "/o=%s/ou=%s/cn=Recipients/cn=%s" % (self.r.choice(ORGS), self.r.choice(SITES), cn)
        return "EX:" + dn if self.r.random() < 0.7 else "%s %s <EX:%s>" % (f, l, dn)

    def x400(self):
        l = self.last().encode("ascii", "ignore").decode() or "Smith"
        return "X400:c=US;a=ADMD;p=%s;s=%s;" % (self.r.choice(ORGS), l)

    def msmail(self):
        f, l = self.first(), self.last()
        box = (f[0] + l).upper().encode("ascii", "ignore").decode().replace("'", "") or "MBOX"
        return "%s/%s/%s" % (self.r.choice(["NET", "CORPNET", "WAN"]), self.r.choice(["PO", "PO1", "HQPO"]), box)

    def ccmail(self):
        f = self.first().encode("ascii", "ignore").decode() or "user"
        return "#%s at %s" % (f.lower(), self.r.choice(["hq", "branch", "plant2"]))

    def notes(self):
        f = self.first().encode("ascii", "ignore").decode() or "John"
        l = self.last().encode("ascii", "ignore").decode().replace("'", "") or "Smith"
        return "CN=%s %s/OU=%s/O=%s@%sDom" % (f, l, self.r.choice(SITES), self.r.choice(ORGS), self.r.choice(ORGS))

    def groupwise(self):
        f = self.first().encode("ascii", "ignore").decode() or "John"
        l = self.last().encode("ascii", "ignore").decode().replace("'", "") or "Smith"
        return "%s %s <%s.%s.%s>" % (f, l, f.lower(), self.r.choice(["po", "po1", "mainpo"]), self.r.choice(["domain", "corp"]))


INTERNET = [("bare", 30), ("name_angle", 30), ("quoted_comma", 12), ("quoted_escaped", 3),
            ("comment_name", 8), ("angle_only", 5), ("group", 2)]
OTHER = [("exchange", 3), ("x400", 1.5), ("msmail", 1.5), ("ccmail", 1), ("notes", 1.5), ("groupwise", 1.5)]
SHAPES = INTERNET + OTHER
PLAIN = [s for s in INTERNET if s[0] != "group"]


def recipient_count(rng):
    # Geometric with mean 3, cut at 20.
    n = 1
    while n < 20 and rng.random() >= 1.0 / 3.0:
        n += 1
    return n


def lines(seed, shapes=SHAPES):
    rng = random.Random(seed)
    maker = Maker(rng)
    names = [name for name, _ in shapes]
    weights = [w for _, w in shapes]
    while True:
        n = recipient_count(rng)
        picks = rng.choices(names, weights, k=n)
        yield ", ".join(getattr(maker, p)() for p in picks)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    size = ap.add_mutually_exclusive_group(required=True)
    size.add_argument("--lines", type=int)
    size.add_argument("--megabytes", type=float)
    ap.add_argument("--seed", type=int, default=20240607)
    ap.add_argument("--plain", action="store_true", help="plain Internet forms only")
    ap.add_argument("out")
    a = ap.parse_args()
    limit = int(a.megabytes * 1000 * 1000) if a.megabytes else None
    written = 0
    count = 0
    with open(a.out, "wb") as f:
        for line in lines(a.seed, PLAIN if a.plain else SHAPES):
            data = line.encode("utf-8") + b"\n"
            f.write(data)
            written += len(data)
            count += 1
            if (a.lines is not None and count >= a.lines) or (limit is not None and written >= limit):
                break
    print("%s: %d lines, %d bytes" % (a.out, count, written), file=sys.stderr)


if __name__ == "__main__":
    main()
