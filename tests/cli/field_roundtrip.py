#!/usr/bin/env python3
"""format --encode and --fold, read back: the fields written for the address
fields of generated messages (bench/gen_mail.py, a small set) and for the
recipient lines of the command's cases files must give the same recipients
through our own reader (parse --header) and through Python's
email.headerregistry (policy default), and no line may pass 78 columns
unless one word does.

    field_roundtrip.py RECIPLINE GEN_MAIL CASES_DIR

What "the same recipients" is:
- a generated field: the recipients parse reads from the field as the
  message has it, names decoded;
- a line of the cases files: the same, or, where the library's formatting
  loses something of them, the recipients parse reads back from the line
  it formats (parse --json into format --from-json): encoding and folding
  keep at least what formatting keeps. --fold's field, unfolded, is that
  line byte for byte.
The generated fields are written in UTF-8 and in a few other charsets.
Python reads a field whose names all fit one encoded word as it is written.
Between adjacent encoded words of a phrase it keeps the blank, which RFC
2047 (6.2) drops (its own writer's long names read back with that blank
too), so those blanks are taken out before it reads such a field.
Python is asked only about fields of Internet mail recipients whose
addresses are plain RFC 5322 addresses (the other address forms are the library's)
without "=?" (Python decodes encoded words in an address, which RFC 2047
(5) forbids); it drops blanks at the ends of a name, as RFC 5322 readers
do. With --fold the names are the library's text, which Python reads its
own way where it holds "=?" (Python decodes in quoted strings too, and
what RFC 2047 does not take for an encoded word), a parenthesis (a
comment, which the library keeps in the name) or a backslash: those are
not asked about. Python makes a run of blanks in a phrase one blank,
within an encoded word too (RFC 2047 keeps them there), so names are
compared with their runs of blanks made one.
"""
import email
import email.policy
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

LIMIT = 78
recipline, gen_mail, cases_dir = sys.argv[1:4]
failures = []


def fail(message):
    failures.append(message)
    if len(failures) <= 30:
        print("FAIL " + message)


def run(args, lines):
    data = "".join(line + "\n" for line in lines).encode("utf-8", "surrogateescape")
    done = subprocess.run([recipline] + args, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.stdout.decode("utf-8", "surrogateescape"), done.returncode


def generated_fields():
    """The From, To and Cc fields of a few hundred generated messages,
    unfolded."""
    with tempfile.TemporaryDirectory() as work:
        mbox = os.path.join(work, "m.mbox")
        subprocess.run([sys.executable, gen_mail, "--messages", "300", "--seed", "24", mbox,
                        os.path.join(work, "expected.jsonl")], check=True)
        data = open(mbox, "rb").read().decode("utf-8")
    fields = []
    in_header = False
    for line in data.split("\n"):
        if line.startswith("From "):
            in_header = True
            continue
        if not in_header:
            continue
        if line == "":
            in_header = False
        elif line[0] in " \t":
            if fields and fields[-1] is not None:
                fields[-1] += line
        else:
            name, _, value = line.partition(":")
            fields.append(value.lstrip(" ") if name in ("From", "To", "Cc") else None)
    return [f for f in fields if f is not None]


VALUE_OPTIONS = {"--style", "--flags", "--output", "--module", "--field", "--charset"}


def case_lines():
    """Every recipient line that a parse or format case of the cases files
    gives as an argument or on standard input."""
    lines = []
    for name in sorted(os.listdir(cases_dir)):
        if not name.endswith(".cases") or "windows" in name:
            continue
        taking = False
        for line in open(os.path.join(cases_dir, name), encoding="utf-8", errors="surrogateescape"):
            line = line.rstrip("\n")
            if line.startswith("$ "):
                try:
                    args = shlex.split(line[2:])
                except ValueError:
                    taking = False
                    continue
                taking = bool(args) and args[0] in ("parse", "format") and not (
                    {"--from-json", "--raw", "--header", "--mbox"} & set(args))
                if not taking:
                    continue
                skip = False
                for arg in args[1:]:
                    if skip:
                        skip = False
                    elif arg.split("=")[0] in VALUE_OPTIONS:
                        skip = "=" not in arg
                    elif not arg.startswith("--"):
                        lines.append(arg)
            elif taking and (line.startswith("< ") or line == "<"):
                lines.append(line[2:])
    # A line end or a control byte in an argument is no line of standard
    # input; the encoded-word cases file has a few of those.
    return [l for l in lines if not re.search(r"[\x00-\x1f\x7f]", l)]


def split_fields(out):
    """The fields of format --encode or --fold's output: each begins on a
    line that does not begin with a blank."""
    fields = []
    for line in out.split("\n")[:-1]:
        if line.startswith(" ") and fields:
            fields[-1].append(line)
        else:
            fields.append([line])
    return fields


def records(out):
    return [json.loads(line) for line in out.split("\n") if line]


def people(record):
    return [(r.get("display_name", ""), r.get("address_type"), r.get("address")) for r in record.get("recipients", [])]


def ascii_only(record):
    return all(all(ord(c) < 0x80 for c in (r.get(k) or "")) for r in record.get("recipients", [])
               for k in ("address", "address_type"))


ADDR_SPEC = re.compile(r"^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9.-]+$")
WORDS_APART = re.compile(r"(\?=)[ \t]+(?==\?)")


def python_reads(record, mode):
    """Whether Python is asked about the field (see above)."""
    recipients = record.get("recipients", [])
    for r in recipients:
        address = r.get("address", "")
        if r.get("address_type") != "SMTP" or not ADDR_SPEC.match(address) or "=?" in address:
            return False
        name = r.get("display_name", "").strip(" ")
        if mode == "fold" and ("=?" in name or re.search(r"[()\\]", name)):
            return False
    return bool(recipients)


def python_people(field):
    unfolded = field.replace("\n", "")
    msg = email.message_from_string(WORDS_APART.sub(r"\1", unfolded) + "\n\n", policy=email.policy.default)
    return [(a.display_name, "SMTP", a.addr_spec) for a in msg["To"].addresses]


def check(label, inputs, parsed, kept, mode, charset=None):
    """Writes the inputs with format --MODE, and reads the fields back;
    parsed is what parse reads from the inputs, kept what formatting keeps
    of it."""
    out, _ = run(["format", "--" + mode, "--field", "To", "--quiet"] + (["--charset", charset] if charset else []),
                 inputs)
    fields = split_fields(out)
    if len(fields) != len(inputs):
        fail("%s %s: %d fields for %d inputs" % (label, mode, len(fields), len(inputs)))
        return
    plain, _ = run(["format", "--from-json", "--quiet"], [json.dumps(e) for e in parsed])
    plain = plain.split("\n")
    written = []
    charsets = {}
    for i, (lines, want) in enumerate(zip(fields, parsed)):
        where = "%s %s, input %d (%r)" % (label, mode, i + 1, inputs[i])
        if lines == [""]:
            # Only what the library cannot format, or an address that no
            # 7-bit transport carries, fails.
            if not (plain[i] == "" or (mode == "encode" and not ascii_only(want))):
                fail(where + ": failed")
            continue
        if mode == "encode" and not all(ord(c) < 0x80 for c in "".join(lines)):
            fail(where + ": 8-bit text in %r" % lines)
        for line in lines:
            # An overlong line is one word: no blank in it but the first,
            # outside angle brackets.
            if len(line.encode("utf-8", "surrogateescape")) > LIMIT and " " in re.sub(r"<[^>]*>", "", line[1:]):
                fail(where + ": a line of %d bytes: %r" % (len(line.encode()), line))
        for word in re.findall(r"=\?[^? ]*\?[BQ]\?[^? ]*\?=", "".join(lines)):
            if len(word) > 75:
                fail(where + ": an encoded word of %d characters" % len(word))
            if charset:
                charsets[word[2:].split("?")[0]] = charsets.get(word[2:].split("?")[0], 0) + 1
        if mode == "fold" and "".join(lines) != "To: " + plain[i]:
            fail(where + ": unfolded %r is not the library's %r" % ("".join(lines), plain[i]))
        written.append((i, lines))
    # Our reader: each field as a header field with its continuation lines.
    back, _ = run(["parse", "--header", "--json", "--quiet"], [l for _, lines in written for l in lines])
    back = records(back)
    if len(back) != len(written):
        fail("%s %s: our reader gave %d records for %d fields" % (label, mode, len(back), len(written)))
        return
    several = better = 0
    label += " " + charset if charset else ""
    for (i, lines), got in zip(written, back):
        where = "%s %s, input %d (%r)" % (label, mode, i + 1, inputs[i])
        if people(got) not in (people(parsed[i]), people(kept[i])):
            fail(where + ": our reader gives %r for %r" % (people(got), people(parsed[i])))
        better += people(got) == people(parsed[i]) != people(kept[i])
        if python_reads(parsed[i], mode):
            field = "\n".join(lines)
            several += bool(WORDS_APART.search(field.replace("\n", "")))
            try:
                theirs = python_people(field)
            except Exception as e:  # a reader that gives up is a failure too
                fail(where + ": Python: %r" % e)
                continue
            wants = [[(re.sub(" +", " ", n.strip(" ")), t, a) for n, t, a in people(e[i])] for e in (parsed, kept)]
            if [(re.sub(" +", " ", n), t, a) for n, t, a in theirs] not in wants:
                fail(where + ": Python gives %r for %r" % (theirs, wants[0]))
    print("%s %s: %d fields, %d read back, %d with a name in several encoded words, %d kept where formatting "
          "loses%s" % (label, mode, len(inputs), len(written), several, better,
                       "; words by charset: %r" % charsets if charset else ""))


generated = generated_fields()
out, _ = run(["parse", "--json", "--quiet"], generated)
check("generated", generated, records(out), records(out), "encode")
check("generated", generated, records(out), records(out), "fold")
# In other charsets, each name that one cannot hold in UTF-8.
for charset in ("ISO-8859-1", "windows-1251", "ISO-8859-7", "KOI8-R", "Shift_JIS", "ISO-2022-JP", "EUC-KR",
                "GB18030", "Big5"):
    check("generated", generated, records(out), records(out), "encode", charset)

lines = case_lines()
out, _ = run(["parse", "--json", "--quiet"], lines)
# What formatting keeps: the recipients of the line the library writes of
# them, read again.
formatted, _ = run(["format", "--from-json", "--quiet"], out.split("\n")[:-1])
again, _ = run(["parse", "--json", "--quiet"], formatted.split("\n")[:-1])
check("cases", lines, records(out), records(again), "encode")
check("cases", lines, records(out), records(again), "fold")

# Names long enough for several words, in every script of the generator.
long_names = ["%s <long%d@example.org>" % (" ".join([n] * 4), i) for i, n in enumerate(
    ["Γιώργος Παπαδόπουλος", "Jūratė Žukauskienė", "欧阳娜娜 王小明", "Music 🎵 Fan", "สมชาย ใจดี", "Zoë O’Brien"])]
out, _ = run(["parse", "--json", "--quiet"], long_names)
check("long names", long_names, records(out), records(out), "encode")

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
