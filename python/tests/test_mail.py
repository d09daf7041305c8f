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
