#!/usr/bin/env python3
"""Compares the display names each parser decoded with the expected ones
that gen_mail.py wrote, and prints a Markdown table: per source (each
charset of the generated fields, each peer's own test cases) how many
names each parser got exactly right.

    mail_agreement.py EXPECTED recipline=R.json python=P.names gmime=G.names

recipline's lines are those of 'recipline headers --json'; the others'
are {"message", "field", "names"} lines. A field a parser did not report,
or a recipient missing from its list, counts as wrong.
"""
import collections
import json
import sys


def load_names(path, recipline):
    fields = {}
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            d = json.loads(line)
            if recipline:
                names = [r.get("display_name", "") for r in d["recipients"]]
            else:
                names = d["names"]
            fields[(d["message"], d["field"].lower())] = names
    return fields


def main():
    expected_path = sys.argv[1]
    parsers = []
    for arg in sys.argv[2:]:
        name, path = arg.split("=", 1)
        parsers.append((name, load_names(path, name == "recipline")))
    totals = collections.Counter()
    right = collections.defaultdict(collections.Counter)
    misses = collections.defaultdict(list)
    with open(expected_path, encoding="utf-8") as f:
        for line in f:
            d = json.loads(line)
            key = (d["message"], d["field"].lower())
            sources = d.get("sources") or [d["source"]] * len(d["names"])
            for i, (want, source) in enumerate(zip(d["names"], sources)):
                if source == "plain":
                    continue
                group = source if source.startswith("peer:") else "generated:" + source.split(":", 1)[1]
                totals[group] += 1
                for name, got in parsers:
                    names = got.get(key, [])
                    ok = i < len(names) and names[i] == want
                    if ok:
                        right[name][group] += 1
                    elif len(misses[(name, group)]) < 1:
                        misses[(name, group)].append((want, names[i] if i < len(names) else None))
    names = [n for n, _ in parsers]
    print("| source | names | " + " | ".join(names) + " |")
    print("|---|---:|" + "---:|" * len(names))
    groups = sorted(totals, key=lambda g: (not g.startswith("peer:"), g))
    for g in groups:
        print("| %s | %d | %s |" % (g, totals[g], " | ".join(str(right[n][g]) for n in names)))
    gen = [g for g in groups if g.startswith("generated:")]
    peer = [g for g in groups if g.startswith("peer:")]
    for label, gs in (("all generated", gen), ("all peer cases", peer), ("all", groups)):
        t = sum(totals[g] for g in gs)
        print("| **%s** | %d | %s |" % (label, t, " | ".join(
            "%d (%.1f%%)" % (sum(right[n][g] for g in gs), 100.0 * sum(right[n][g] for g in gs) / max(t, 1))
            for n in names)))
    print()
    print("First name not matched, per parser and source (expected, got), at most 6 per parser:")
    shown = collections.Counter()
    for (name, g), items in sorted(misses.items()):
        for want, got in items:
            shown[name] += 1
            if shown[name] <= 6:
                print("- %s, %s: %r, %r" % (name, g, want, got))
    return 0


if __name__ == "__main__":
    sys.exit(main())
