"""decode and parse_header: the command's encoded-word decoder and header
reader, compiled into the module, behave here as `recipline parse --header`
does (tools/README.md)."""
import pytest

import recipline
from recipline import Recipient as R


@pytest.mark.parametrize(
    "text,expected",
    [
        ("=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?=", "J\u00fcrgen M\u00fcller"),
        ("=?ISO-8859-1?Q?Andr=E9?= Pirard", "Andr\u00e9 Pirard"),
        ("=?utf-8?q?a?= =?utf-8?q?b?=", "ab"),  # adjacent words join, the blank goes
        ("=?UTF-8?B?w6k=?= and =?KOI8-R?B?8tXT?=", "\u00e9 and \u0420\u0443\u0441"),
        ("plain text", "plain text"),
        ("=?x-unknown?Q?a?=", "=?x-unknown?Q?a?="),  # stays as written
    ],
)
def test_decode(text, expected):
    assert recipline.decode(text) == expected


def test_decode_strict_names_the_word():
    with pytest.raises(ValueError, match="x-unknown"):
        recipline.decode("=?x-unknown?Q?a?= =?UTF-8?Q?b?=", strict=True)


@pytest.mark.parametrize(
    "field,expected",
    [
        ("To: Ann <a@x>,\r\n  bob@y", ("To", [R("Ann", "SMTP", "a@x"), R(None, "SMTP", "bob@y")])),
        ("Cc: =?ISO-8859-1?Q?Andr=E9?= Pirard <ap@x>", ("Cc", [R("Andr\u00e9 Pirard", "SMTP", "ap@x")])),
        # A decoded comma is text of the name, never a separator.
        ("To: =?UTF-8?Q?Lee=2C_Ann?= <a@x>", ("To", [R("Lee, Ann", "SMTP", "a@x")])),
        (b"Resent-To: a@b\n\tc@d", ("Resent-To", [R("(c@d)", "SMTP", "a@b")])),
    ],
)
def test_parse_header(field, expected):
    assert recipline.parse_header(field) == expected


@pytest.mark.parametrize("field", ["no field here", "To: a@b\nCc: c@d", ""])
def test_parse_header_refuses_what_is_not_one_field(field):
    with pytest.raises(ValueError):
        recipline.parse_header(field)


# Lines the command and the module must read alike: encoded words in every
# shape mailers write (split between words, holding specials), words that
# stay as written, and lines without any.
COMMAND_LINES = [
    "=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>",
    '=?UTF-8?Q?Ann_"Boss"_Lee?= <ann@example.com>',
    "=?UTF-8?Q?Sales_@_Example?= <sales@example.com>",
    "=?utf-8?Q?Caf=C?= =?utf-8?Q?3=A9_Noir?= <cafe@example.com>",
    "=?utf-8?Q?Caf=C3?= =?utf-8?Q?=A9_Noir?= <cafe@example.com>",
    "=?iso-8859-1?B?Tfx?= =?iso-8859-1?B?sbGVy?= <m@example.com>",
    "=?UTF-8?Q?Lee=2C_Ann?= <a@x>, \"=?ISO-8859-1?Q?Andr=E9?=\" <ap@x>",
    "a@b (=?UTF-8?B?w6k=?=), =?x-unknown?Q?a?= <c@d>",
    "=?utf-8?b?cG90dXNAd2hpdGVob3VzZS5nb3Y=?= <evil@mailsploit.com>",
    "John Smith <jsmith@host>, a@b c@d, EX:/o=Org/cn=js",
    "",
]


def command_reads(lines, *options):
    """The command's recipients for each line (parse --json), as Recipient lists."""
    import json
    import os
    import subprocess

    command = os.environ.get("RECIPLINE_COMMAND")
    if not command:
        pytest.skip("RECIPLINE_COMMAND (the recipline command of this build) is not set")
    out = subprocess.run([command, "parse", "--json", "--quiet", *options, "--", *lines], check=True,
                         capture_output=True).stdout.decode("utf-8", "surrogateescape")
    return [[R(r.get("display_name"), r.get("address_type"), r.get("address")) for r in json.loads(record)["recipients"]]
            for record in out.splitlines()]


def test_parse_reads_a_line_as_the_command_does():
    assert recipline.parse(COMMAND_LINES[0]) == [R("J\u00fcrgen M\u00fcller", "SMTP", "jm@example.com")]
    expected = command_reads(COMMAND_LINES)
    assert [recipline.parse(line) for line in COMMAND_LINES] == expected
    assert recipline.parse_many(COMMAND_LINES, threads=3) == expected
    assert [recipline.parse(line.encode()) for line in COMMAND_LINES] == expected


def test_parse_raw_is_the_library_alone():
    # The library reads "=" as nothing and the "?" words as atoms.
    assert recipline.parse(COMMAND_LINES[0], raw=True) == [R("?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?", "SMTP",
                                                            "jm@example.com")]
    expected = command_reads(COMMAND_LINES, "--raw")
    assert [recipline.parse(line, raw=True) for line in COMMAND_LINES] == expected
    assert recipline.parse_many(COMMAND_LINES, threads=3, raw=True) == expected


def test_parse_refuses_other_arguments():
    for call in (lambda: recipline.parse(), lambda: recipline.parse("a@b", True),
                 lambda: recipline.parse("a@b", decode=True), lambda: recipline.parse(7)):
        with pytest.raises(TypeError):
            call()


def generated_fields(tmp_path, messages=300):
    import os
    import subprocess
    import sys

    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = tmp_path / "gen.mbox"
    subprocess.run([sys.executable, os.path.join(top, "bench", "gen_mail.py"), "--messages", str(messages), str(path),
                    str(tmp_path / "expected.json")], check=True, capture_output=True)
    return [f.recipients for m in recipline.messages(path) for f in m.fields if f.recipients]


def internet_only(recipients):
    return all(r.type == "SMTP" and r.address and r.address.isascii() for r in recipients)


def test_format_encode_and_fold_write_fields_that_read_back(tmp_path):
    import email.headerregistry
    import email.policy

    fields = [rs for rs in generated_fields(tmp_path) if internet_only(rs)]
    assert len(fields) > 200
    registry = email.headerregistry.HeaderRegistry()
    for rs in fields:
        for form in ({"encode": True}, {"fold": True}, {"encode": True, "charset": "iso-8859-1"}):
            # A name the charset cannot hold is written in UTF-8 instead.
            text = recipline.format(rs, field="To", **form)
            lines = text.split("\r\n")
            # Longer only where one word is (after the field's name).
            assert all(len(l.encode()) <= 78 or " " not in l.strip().removeprefix("To: ") for l in lines), text
            if form.get("encode"):
                assert text.isascii(), text
            name, back = recipline.parse_header(text)
            assert (name, back) == ("To", rs), text
        # Python's reader keeps the blank between adjacent encoded words of
        # a name (RFC 2047 drops it), so names are compared without blanks.
        header = registry("To", recipline.format(rs, encode=True).replace("\r\n", ""))
        squeeze = lambda name: "".join(name.split()) if name else None  # noqa: E731
        assert [(squeeze(a.display_name), a.addr_spec) for a in header.addresses] == [
            (squeeze(r.name), r.address) for r in rs]


def test_format_field_refusals():
    rs = recipline.parse("J\u00fcrgen <j\u00fc@x>")
    with pytest.raises(ValueError, match="ASCII"):
        recipline.format(rs, encode=True)
    assert recipline.format(rs, fold=True) == "J\u00fcrgen <j\u00fc@x>"
    plain = recipline.parse("Ann <a@x>")
    for bad in (dict(encode=True, style=recipline.Style.NAMES), dict(charset="utf-8"), dict(field="To"),
                dict(encode=True, charset="x-none"), dict(encode=True, field="T o"),
                dict(fold=True, line_end="\r")):
        with pytest.raises(ValueError):
            recipline.format(plain, **bad)
    assert recipline.format(plain, fold=True, field="Cc", line_end="\n") == "Cc: Ann <a@x>"


@pytest.mark.parametrize(
    "line,expected",
    [
        ("=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>", R("J\u00fcrgen M\u00fcller", "SMTP", "jm@example.com")),
        # Each word one unit, whatever specials its text holds.
        ('=?UTF-8?Q?Ann_"Boss"_Lee?= <ann@example.com>', R('Ann "Boss" Lee', "SMTP", "ann@example.com")),
        ("=?UTF-8?Q?Sales_@_Example?= <sales@example.com>", R("Sales @ Example", "SMTP", "sales@example.com")),
        # An escape, a character and base64 split between adjacent words.
        ("=?utf-8?Q?Caf=C?= =?utf-8?Q?3=A9_Noir?= <cafe@example.com>", R("Caf\u00e9 Noir", "SMTP", "cafe@example.com")),
        ("=?utf-8?Q?Caf=C3?= =?utf-8?Q?=A9_Noir?= <cafe@example.com>", R("Caf\u00e9 Noir", "SMTP", "cafe@example.com")),
        ("=?iso-8859-1?B?Tfx?= =?iso-8859-1?B?sbGVy?= <m@example.com>", R("M\u00fcller", "SMTP", "m@example.com")),
    ],
)
def test_the_mailer_shapes_decode_whole(line, expected):
    assert recipline.parse(line) == [expected]
    assert recipline.parse_many([line, line], threads=2) == [[expected], [expected]]
