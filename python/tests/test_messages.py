"""messages: the messages of an .eml, an mbox (gzip too), a maildir folder or
a file object, each with its origin and its recipient fields read as the
command reads them; the canonical addresses of Recipient; the example
script that gathers an mbox's unique addresses."""
import gzip
import io
import json
import os
import subprocess
import sys

import pytest

import recipline
from recipline import Recipient as R

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

MESSAGES = [
    b"From: =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>\n"
    b"To: Ann <ann@x.org>,\n  =?utf-8?Q?Caf=C3?= =?utf-8?Q?=A9_Noir?= <cafe@example.com>\n"
    b"Message-ID: <1@x>\nSubject: one\n\nThe body\nFrom here on, inside a paragraph\nTo: nobody@x\n",
    b"To: A@X.org\r\nCc: a@x.org, b@Bucher.example\r\nMessage-ID: <2@x>\r\n\r\nbody\r\n",
    b"Cc: \"Lee, Ann\" <lee@x.org>\nDate: Mon, 1 Jan 2027 00:00:00 +0000\n\n",
]
# What each message's fields hold, as (name, recipients).
EXPECTED = [
    [("From", [R("J\u00fcrgen M\u00fcller", "SMTP", "jm@example.com")]),
     ("To", [R("Ann", "SMTP", "ann@x.org"), R("Caf\u00e9 Noir", "SMTP", "cafe@example.com")])],
    [("To", [R(None, "SMTP", "A@X.org")]), ("Cc", [R(None, "SMTP", "a@x.org"), R(None, "SMTP", "b@Bucher.example")])],
    [("Cc", [R("Lee, Ann", "SMTP", "lee@x.org")])],
]
IDS = ["<1@x>", "<2@x>", None]


def mbox_bytes():
    out, offsets = b"", []
    for m in MESSAGES:
        offsets.append(len(out))
        out += b"From someone Mon Jan  1 00:00:00 2027\n" + m + b"\n"
    return out, offsets


def fields_of(messages):
    return [[(f.name, f.recipients) for f in m.fields] for m in messages]


@pytest.fixture
def mbox(tmp_path):
    data, offsets = mbox_bytes()
    path = tmp_path / "box.mbox"
    path.write_bytes(data)
    return path, offsets


def test_an_mbox_gives_each_message_with_its_origin(mbox):
    path, offsets = mbox
    got = list(recipline.messages(path))
    assert fields_of(got) == EXPECTED
    assert [(m.file, m.ordinal, m.offset, m.message_id) for m in got] == [
        (str(path), i + 1, offsets[i], IDS[i]) for i in range(3)]
    assert got[0].fields[1].value.startswith("Ann <ann@x.org>,") and got[0].error is None
    assert got[0].recipients("to", "CC") == EXPECTED[0][1][1] and got[1].recipients() == [
        r for _, rs in EXPECTED[1] for r in rs]


def test_gzip_maildir_eml_and_file_objects_give_the_same_messages(tmp_path, mbox):
    path, _ = mbox
    gz = tmp_path / "box.mbox.gz"  # told by its bytes, not its name
    gz.write_bytes(gzip.compress(path.read_bytes()))
    other = tmp_path / "box.data"
    other.write_bytes(gzip.compress(path.read_bytes()))
    maildir = tmp_path / "Maildir"
    for sub in ("cur", "new", "tmp"):
        (maildir / sub).mkdir(parents=True)
    (maildir / "new" / "1000.a").write_bytes(MESSAGES[0])
    (maildir / "cur" / "1001.b:2,S").write_bytes(gzip.compress(MESSAGES[1]))
    (maildir / "new" / "1002.c").write_bytes(MESSAGES[2])
    (maildir / "tmp" / "0999.x").write_bytes(MESSAGES[2])  # not delivered yet: passed over
    for source in (gz, other, os.fsencode(gz)):
        assert fields_of(recipline.messages(source)) == EXPECTED
    in_maildir = list(recipline.messages(maildir))
    assert fields_of(in_maildir) == EXPECTED
    assert [os.path.basename(m.file) for m in in_maildir] == ["1000.a", "1001.b:2,S", "1002.c"]
    assert [m.message_id for m in in_maildir] == IDS
    for i, m in enumerate(MESSAGES):
        eml = tmp_path / ("%d.eml" % i)
        eml.write_bytes(m)
        assert fields_of(recipline.messages(str(eml))) == [EXPECTED[i]]
    with open(gz, "rb") as f:
        got = list(recipline.messages(f))
    assert fields_of(got) == EXPECTED and got[0].file == str(gz)
    assert fields_of(recipline.messages(io.BytesIO(path.read_bytes()))) == EXPECTED


def test_options(mbox):
    path, _ = mbox
    got = list(recipline.messages(path, fields=["subject", "TO"], subject_and_date=True))
    assert [[f.name for f in m.fields] for m in got] == [["To", "Subject"], ["To"], []]
    assert [(m.subject, m.date) for m in got] == [("one", None), (None, None),
                                                  (None, "Mon, 1 Jan 2027 00:00:00 +0000")]
    raw = list(recipline.messages(path, raw=True))
    assert raw[0].fields[0].recipients == recipline.parse(raw[0].fields[0].value, raw=True)
    assert len(list(recipline.messages(path, kind="message"))) == 1


def test_failures(tmp_path):
    text = tmp_path / "notes.txt"
    text.write_bytes(b"just some text\n\nmore\n")
    with pytest.raises(ValueError, match="notes.txt: not an mbox"):
        list(recipline.messages(text, kind="mbox"))
    with pytest.raises(OSError, match="missing"):
        list(recipline.messages(tmp_path / "missing"))
    broken = tmp_path / "broken.gz"
    broken.write_bytes(gzip.compress(mbox_bytes()[0])[:60])
    with pytest.raises(ValueError):
        list(recipline.messages(broken))
    for bad in (dict(kind="maildir"), dict(fields=[7])):
        with pytest.raises((ValueError, TypeError)):
            recipline.messages(text, **bad)
    with pytest.raises(TypeError):
        recipline.messages(42)
    with pytest.raises(TypeError, match="binary"):
        list(recipline.messages(io.StringIO("To: a@b\n")))

    class Failing(io.RawIOBase):
        def read(self, n):
            raise OSError("the disk is gone")

    with pytest.raises(OSError, match="the disk is gone"):
        list(recipline.messages(Failing()))


def test_messages_are_the_commands_headers(tmp_path):
    command = os.environ.get("RECIPLINE_COMMAND")
    if not command:
        pytest.skip("RECIPLINE_COMMAND (the recipline command of this build) is not set")
    path = tmp_path / "gen.mbox"
    subprocess.run([sys.executable, os.path.join(TOP, "bench", "gen_mail.py"), "--messages", "400", str(path),
                    str(tmp_path / "expected.json")], check=True, capture_output=True)
    gz = tmp_path / "gen.mbox.gz"
    gz.write_bytes(gzip.compress(path.read_bytes()))
    for source in (path, gz):
        out = subprocess.run([command, "headers", "--json", "--quiet", "--mbox", str(source)], check=True,
                             capture_output=True).stdout.decode("utf-8", "surrogateescape")
        want = []
        for line in out.splitlines():
            record = json.loads(line)
            want.append((record["file"], record["message"], record["offset"], record.get("message_id"),
                         record["field"], [R(r.get("display_name"), r.get("address_type"), r.get("address"))
                                           for r in record["recipients"]]))
        got = [(m.file, m.ordinal, m.offset, m.message_id, f.name, f.recipients) for m in recipline.messages(source)
               for f in m.fields]
        assert len(got) > 400 and got == want


def test_canonical_addresses():
    rs = recipline.parse("a@B\u00fccher.example, a@xn--bcher-kva.example, A@x.org, a@X.ORG, "
                         "\"a@b\"@x.org, <postmaster>, EX:/o=Org/cn=JS, X400:c=US;s=Smith;")
    assert len({r.canonical for r in rs[:4]}) == 2
    assert [(r.local_part, r.domain) for r in rs] == [
        ("a", "B\u00fccher.example"), ("a", "xn--bcher-kva.example"), ("A", "x.org"), ("a", "X.ORG"),
        ("a@b", "x.org"), ("postmaster", None), (None, None), (None, None)]
    assert rs[0].canonical == "a@xn--bcher-kva.example" and rs[6].canonical == "/o=org/cn=js"
    assert rs[7].canonical == "c=US;s=Smith;"  # another system's case is its own
    assert recipline.canonical("A@x.org", case_sensitive_local_part=True) == "A@x.org"
    assert R("n", None, None).canonical is None and R("n", None, None).domain is None


def test_the_example_gathers_an_mboxs_unique_addresses(tmp_path, mbox):
    path, _ = mbox
    script = os.path.join(TOP, "python", "examples", "unique_addresses.py")
    with open(script) as f:
        assert len([l for l in f if l.strip() and not l.lstrip().startswith("#")]) <= 10
    out = subprocess.run([sys.executable, script, str(path)], check=True, capture_output=True,
                         text=True).stdout.split()
    # Ann and Cafe from the first To; A@X.org and a@x.org are one; b@Bucher;
    # From and the body's "To:" are no part of it.
    assert out == ["A@X.org", "ann@x.org", "b@Bucher.example", "cafe@example.com", "lee@x.org"]
