#!/usr/bin/env python3
"""Counts what `recipline check` flags among ordinary display names in many
scripts: the translated country and language names of Debian's
localisation data (iso-codes' .mo files, package iso-codes), each written
as "NAME" <a@example.org>, one per line.

    python3 bench/check_names.py build/native/recipline

Prints the number of names, then the number of names flagged for each
reason; an ordinary name should be flagged for none.
"""
import collections
import glob
import gettext
import json
import subprocess
import sys


def names():
    seen = set()
    for domain in ("iso_3166-1", "iso_639-2", "iso_15924"):
        for path in sorted(glob.glob("/usr/share/locale/*/LC_MESSAGES/%s.mo" % domain)):
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)
            for key, text in catalog._catalog.items():
                if key and isinstance(text, str) and text not in seen and "\n" not in text:
                    seen.add(text)
    return sorted(seen)


def main():
    command = sys.argv[1]
    lines = ['"%s" <a@example.org>' % n.replace("\\", "\\\\").replace('"', '\\"') for n in names()]
    run = subprocess.run([command, "check", "--json", "--quiet", "--raw"], input="\n".join(lines) + "\n",
                         capture_output=True, text=True)
    flagged = collections.Counter()
    examples = collections.defaultdict(list)
    for record in map(json.loads, run.stdout.splitlines()):
        for reason in sorted({f["reason"] for f in record.get("findings", [])}):
            flagged[reason] += 1
            if len(examples[reason]) < 3:
                examples[reason].append(lines[record["line"] - 1])
    print("names: %d" % len(lines))
    for reason, count in flagged.most_common():
        print("%-22s %5d  e.g. %s" % (reason, count, " | ".join(examples[reason])))


if __name__ == "__main__":
    main()
