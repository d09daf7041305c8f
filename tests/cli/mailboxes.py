#!/usr/bin/env python3
"""`recipline headers` and `check` on one mailbox in every shape: a plain
mbox, the same gzip-compressed (with and without a name that says so), a
maildir folder, .eml files and a mixed set of them give the same records,
each with its own origin; what is no mailbox, given with --mbox, ends with
status 1 and says why. The fixtures are written here (gzip by Python's
module) in a temporary folder, which the command is run in, so that the
Windows build under its emulator reads them by relative names.

    mailboxes.py COMMAND...
"""
import gzip
import json
import os
import subprocess
import sys
import tempfile

# Three messages: a Message-ID after the To field, a name holding an address
# (a finding of check), a folded Cc in CRLF, a message without address
# fields, and a body with a ">From " line.
MESSAGES = [
    b"To: \"bob@bank.com\" <evil@x.com>, Ann <a@x>\nMessage-ID: <1@x>\n"
    b"Subject: =?UTF-8?Q?Caf=C3=A9?=\nDate: Mon, 4 Jan 2027 10:00:00 +0000\n\nbody\n>From here\n",
    b"Cc: b@y,\r\n c@z\r\nReply-To: =?UTF-8?Q?J=C3=A9r=C3=B4me?= <r@x>\r\n\r\nbody\r\n",
    b"Subject: none\n\n",
]
ENVELOPE = b"From sender@x Mon Jan  4 10:00:00 2027\n"
ORIGIN = ("file", "message", "offset", "message_id")
# The line of a field is counted in its own file, so it differs between shapes.
WHERE = ORIGIN + ("line",)

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run(command, args):
    done = subprocess.run(command + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    out = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    err = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
    return done.returncode, out, err


def records(command, args, status=None):
    code, out, err = run(command, args)
    want = status if status is not None else (1 if args[0] == "check" else 0)
    if code != want:
        fail("%s: exit status %d, expected %d; standard error %r" % (" ".join(args), code, want, err[-300:]))
    if args[0] == "headers" and err:
        fail("%s: standard error %r" % (" ".join(args), err[-300:]))
    return [json.loads(line) for line in out.splitlines()]


def strip(rows):
    return [{k: v for k, v in r.items() if k not in WHERE} for r in rows]


def origins(rows):
    return [tuple(r.get(k) for k in ORIGIN) for r in rows]


def main():
    # Relative paths in the command (the program) are made absolute first.
    command = [os.path.abspath(a) if "/" in a and not a.startswith("-") and os.path.exists(a) else a
               for a in sys.argv[1:]]
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        mbox = b"".join(ENVELOPE + m + b"\n" for m in MESSAGES)
        offsets = [0]
        for m in MESSAGES[:-1]:
            offsets.append(offsets[-1] + len(ENVELOPE) + len(m) + 1)
        files = {
            "box.mbox": mbox,
            "box.mbox.gz": gzip.compress(mbox),
            "box.data": gzip.compress(mbox[:70]) + gzip.compress(mbox[70:]),
            "text.txt": b"hello, world\nno mail here\n",
            "empty.mbox": b"",
            "garbage.gz": gzip.compress(b"\x00\x01\x02 not mail at all\n"),
            "broken.gz": b"\x1f\x8b\x08\x00" + b"\xff" * 40,
            "cut.gz": gzip.compress(mbox)[:-12],
        }
        # A maildir whose names interleave cur/ and new/; the last message
        # compressed; tmp/ passed over.
        names = ["cur/1700000001.a,S=1", "new/1700000002.b", "cur/1700000003.c"]
        for i, (name, m) in enumerate(zip(names, MESSAGES)):
            files["md/" + name] = gzip.compress(m) if i == 2 else m
            files["msg%d.eml" % (i + 1)] = ENVELOPE + m
        files["md/tmp/1700000000.t"] = MESSAGES[1]
        for name, data in files.items():
            os.makedirs(os.path.dirname(name) or ".", exist_ok=True)
            with open(name, "wb") as f:
                f.write(data)

        for verb in ("headers", "check"):
            base = [verb, "--json"] if verb == "headers" else [verb, "--json", "--mbox"]
            plain = records(command, base + (["--mbox"] if verb == "headers" else []) + ["box.mbox"])
            mboxed = base + (["--mbox"] if verb == "headers" else [])
            want_messages = [r["message"] for r in plain]
            if verb == "headers" and [(r["field"], r["message"]) for r in plain] != [
                    ("To", 1), ("Cc", 2), ("Reply-To", 2)]:
                fail("headers: the plain mbox's records are %r" % plain)
            if verb == "check" and not any(f["reason"] == "name-address" for r in plain for f in r["findings"]):
                fail("check: no name-address finding in %r" % plain)
            expected_origins = [("box.mbox", n, offsets[n - 1], "<1@x>" if n == 1 else None) for n in want_messages]
            if origins(plain) != expected_origins:
                fail("%s: origins %r, expected %r" % (verb, origins(plain), expected_origins))

            shapes = {
                "gzip": (mboxed + ["box.mbox.gz"], [("box.mbox.gz",) + o[1:] for o in expected_origins]),
                "gzip, two members, no .gz": (mboxed + ["box.data"], [("box.data",) + o[1:] for o in expected_origins]),
                "maildir": (mboxed + ["md"], [("md/" + names[n - 1], n, 0, o[3])
                                             for n, o in zip(want_messages, expected_origins)]),
            }
            for shape, (args, want) in shapes.items():
                got = records(command, args)
                if strip(got) != strip(plain):
                    fail("%s, %s: records %r, expected %r" % (verb, shape, strip(got), strip(plain)))
                if origins(got) != want:
                    fail("%s, %s: origins %r, expected %r" % (verb, shape, origins(got), want))

            # The .eml files, each one message, and a mixed set in one run.
            emls = ["msg%d.eml" % (i + 1) for i in range(3)]
            eml_args = base + (["--message"] if verb == "check" else [])
            if verb == "check":
                eml_args.remove("--mbox")
            got = records(command, eml_args + emls)
            if strip(got) != strip(plain):
                fail("%s, .eml: records %r" % (verb, strip(got)))
            want = [("msg%d.eml" % n, 1, 0, o[3]) for n, o in zip(want_messages, expected_origins)]
            if origins(got) != want:
                fail("%s, .eml: origins %r, expected %r" % (verb, origins(got), want))
            got = records(command, mboxed + ["box.mbox.gz", "md", "msg1.eml"])
            msg1 = [r for r, n in zip(strip(plain), want_messages) if n == 1]
            if strip(got) != strip(plain) * 2 + msg1:
                fail("%s, mixed set: records %r" % (verb, strip(got)))
            want = ([("box.mbox.gz",) + o[1:] for o in expected_origins] + shapes["maildir"][1] +
                    [("msg1.eml", 1, 0, "<1@x>")] * len(msg1))
            if origins(got) != want:
                fail("%s, mixed set: origins %r, expected %r" % (verb, origins(got), want))

            # What is no mailbox, alone and among mailboxes that are read.
            refused = {
                "text.txt": "not an mbox: its first line is neither a \"From \" line nor a header field",
                "empty.mbox": "not an mbox: the file is empty",
                "garbage.gz": "not an mbox: its first line is neither a \"From \" line nor a header field",
                "broken.gz": "the compressed data is corrupt",
                "cut.gz": "the compressed data ends early",
            }
            for name, why in refused.items():
                code, out, err = run(command, mboxed + [name])
                if code != 1 or err != "recipline: %s: %s\n" % (name, why):
                    fail("%s --mbox %s: exit status %d, standard error %r" % (verb, name, code, err))
                rows = [json.loads(line) for line in out.splitlines()]
                if not rows or rows[-1] != {"file": name, "error": why}:
                    fail("%s --mbox %s: records %r" % (verb, name, rows))
            code, out, err = run(command, mboxed + ["text.txt", "box.mbox"])
            if code != 1 or len(out.splitlines()) != len(plain) + 1:
                fail("%s --mbox text.txt box.mbox: exit status %d, %d records" % (verb, code, len(out.splitlines())))

        # The other forms carry the origin too: CSV columns, and the table's title.
        code, out, err = run(command, ["headers", "--mbox", "--output", "csv", "--fields", "to,date,Subject", "md"])
        lines = out.splitlines()
        if code != 0 or lines[:2] != [
                "file,message,offset,message_id,subject,date,field,line,recipient,display_name,address_type,"
                "address,error",
                "\"md/cur/1700000001.a,S=1\",1,0,<1@x>,Café,\"Mon, 4 Jan 2027 10:00:00 +0000\",To,1,0,bob@bank.com,"
                "SMTP,evil@x.com,"]:
            fail("headers --output csv: %r" % lines[:2])
        code, out, err = run(command, ["headers", "--mbox", "box.mbox.gz"])
        if code != 0 or not out.startswith("box.mbox.gz, message 1 at byte 0, Message-ID <1@x>\n"):
            fail("headers table: %r" % out[:200])
        code, out, err = run(command, ["check", "--mbox", "--output", "csv", "box.mbox"])
        lines = out.splitlines()
        if code != 1 or lines[:2] != [
                "file,message,offset,message_id,field,line,recipient,reason,evidence,display_name,address_type,"
                "address",
                "box.mbox,1,0,<1@x>,To,2,0,name-address,bob@bank.com,bob@bank.com,SMTP,evil@x.com"]:
            fail("check --output csv: %r" % lines[:2])
    print("mailboxes.py: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
