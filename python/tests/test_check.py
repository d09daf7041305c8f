"""check gives the reasons of `recipline check`: every line of the command's
own case file (tests/cli/check.cases) goes through both, with and without
--raw as each case asks."""
import json
import os
import shlex
import subprocess

import pytest

import recipline
from recipline import Recipient as R

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "cli", "check.cases")


def case_lines():
    """(raw, line) for every line a check case gives the command, read
    from its arguments or its standard input; header fields are not lines."""
    out, case = [], None

    def finish():
        if not case:
            return
        words, stdin = case
        if "--header" in words or "yaml" in words:
            return
        raw = "--raw" in words
        given = [w for i, w in enumerate(words) if not w.startswith("--") and
                 not (i > 0 and words[i - 1] == "--output")]
        for line in (given if given and given != ["-"] else stdin):
            out.append((raw, line))

    with open(CASES, encoding="utf-8") as f:
        for text in f.read().split("\n"):
            if text.startswith("$ check"):
                finish()
                case = (shlex.split(text[len("$ check"):]), [])
            elif text.startswith("< ") and case:
                case[1].append(text[2:])
            elif text == "<" and case:
                case[1].append("")
    finish()
    return out


LINES = case_lines()


def command_findings(lines, raw):
    command = os.environ.get("RECIPLINE_COMMAND")
    if not command:
        pytest.skip("RECIPLINE_COMMAND (the recipline command of this build) is not set")
    options = ["--raw"] if raw else []
    done = subprocess.run([command, "check", "--json", "--quiet", *options], input="\n".join(lines).encode() + b"\n",
                          capture_output=True)
    records = [json.loads(l) for l in done.stdout.decode("utf-8", "surrogateescape").splitlines()]
    assert len(records) == len(lines)
    return [[(f["recipient"], f["reason"], f["evidence"]) for f in r["findings"]] for r in records]


def test_the_case_file_holds_lines_of_both_kinds():
    assert len(LINES) > 60 and any(raw for raw, _ in LINES) and any(not raw for raw, _ in LINES)


@pytest.mark.parametrize("raw", [False, True])
def test_check_gives_the_commands_reasons(raw):
    lines = [line for r, line in LINES if r == raw]
    want = command_findings(lines, raw)
    got = [[(f.index, f.reason, f.evidence) for f in recipline.check(line, raw=raw)] for line in lines]
    assert got == want
    assert any(want), "nothing flagged: the case file is not read"


def test_a_finding_names_its_recipient():
    found = recipline.check("Ann <a@x>, bob@bank.com <evil@x.com>, =?UTF-8?B?Ym9iQGJhbmsuY29t?= <e@x>")
    assert found == [
        recipline.Finding(1, R("(evil@x.com)", "SMTP", "bob@bank.com"), "extra-address", "evil@x.com"),
        recipline.Finding(2, R("bob@bank.com", "SMTP", "e@x"), "name-address", "bob@bank.com"),
    ]
    assert recipline.check("Ann Lee <ann@x.com>, bob@y.org") == []
    # A quoted word holding an address is one unit: its name is checked.
    assert [f.reason for f in recipline.check("=?UTF-8?Q?bob@bank.com?= <e@x>")] == ["name-address"]
