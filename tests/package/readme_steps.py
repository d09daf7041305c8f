#!/usr/bin/env python3
"""Turns the steps a README shows into a bash script that runs them.

    readme_steps.py FILE NAME [OLD=NEW ...]
    readme_steps.py --raw FILE NAME      the block as it is (a doctest)

The steps are the fenced block that follows the line <!-- package: NAME -->
in FILE. Each line of the block is a command (a line ending in a backslash
goes on), a comment, or "#> text": a line the command before must print.
Each OLD=NEW replaces a path in the commands (a folder under /opt or C:/
for one in the scratch folder of the suite), so that the commands run as
written, but nothing is installed on the system. The script stops at the
first command that fails or prints other than the README says.
"""
import re
import shlex
import sys


def block(path, name):
    lines = open(path, encoding="utf-8").read().split("\n")
    marker = "<!-- package: %s -->" % name
    starts = [i for i, line in enumerate(lines) if line.strip() == marker]
    if len(starts) != 1:
        sys.exit("%s: %d blocks named %s" % (path, len(starts), name))
    i = starts[0] + 1
    if i >= len(lines) or not lines[i].startswith("```"):
        sys.exit("%s: no fenced block after %s" % (path, marker))
    body = []
    for line in lines[i + 1 :]:
        if line.startswith("```"):
            return body
        body.append(line)
    sys.exit("%s: the block %s does not end" % (path, name))


def steps(body):
    """(command, expected output lines) in order."""
    out = []
    pending = ""
    for line in body:
        if line.startswith("#> "):
            if not out:
                sys.exit("an output line before any command: " + line)
            out[-1][1].append(line[3:])
        elif line.rstrip() == "#>":
            out[-1][1].append("")
        elif pending or (line.strip() and not line.lstrip().startswith("#")):
            if line.endswith("\\"):
                pending += line[:-1]
                continue
            out.append((pending + line, []))
            pending = ""
    return out


def main():
    if sys.argv[1] == "--raw":
        print("\n".join(block(sys.argv[2], sys.argv[3])))
        return
    path, name, subs = sys.argv[1], sys.argv[2], [a.split("=", 1) for a in sys.argv[3:]]
    print("set -euo pipefail")
    # One pass, the longest first, so that a new path is never replaced again.
    table = dict(subs)
    pattern = re.compile("|".join(re.escape(old) for old in sorted(table, key=len, reverse=True)))
    for command, expected in steps(block(path, name)):
        if table:
            command = pattern.sub(lambda m: table[m.group(0)], command)
        print("printf '+ %%s\\n' %s" % shlex.quote(command))
        if not expected:
            print(command)
            continue
        want = "\n".join(expected)
        print("got=$(\n%s\n)" % command)
        print("got=${got//$'\\r'/}  # a Windows console's line ends")
        print('[ "$got" = %s ] || { printf "expected:\\n%%s\\ngot:\\n%%s\\n" %s "$got"; exit 1; }'
              % (shlex.quote(want), shlex.quote(want)))
        print('printf "%s\\n" "$got"')


main()
