"""No byte is lost between Python and the library: every byte but NUL (which
ends a library text) reaches it and comes back, whether the caller gives bytes
or a str whose non-UTF-8 bytes are lone surrogates (surrogateescape)."""
import pytest

import recipline

# Inside a quoted name the library keeps every byte but the quote and the
# backslash (its own syntax) and CR (taken as a folding line end).
SYNTAX = {ord('"'), ord("\\"), ord("\r")}


def escaped(data):
    return data.decode("utf-8", "surrogateescape")


@pytest.mark.parametrize("byte", [b for b in range(1, 256) if b not in SYNTAX])
def test_every_byte_in_a_name_comes_back(byte):
    name = b"x" + bytes([byte]) + b"y"
    expected = [recipline.Recipient(escaped(name), "SMTP", "a@b")]
    assert recipline.parse(b'"' + name + b'" <a@b>') == expected
    assert recipline.parse('"' + escaped(name) + '" <a@b>') == expected
    # format writes the name, quoted where it needs quotes, with the byte in it
    assert name in recipline.format(expected).encode("utf-8", "surrogateescape")


def test_all_high_bytes_at_once_and_real_characters_beside_them():
    high = bytes(range(0x80, 0x100))
    assert recipline.unquote(high).encode("utf-8", "surrogateescape") == high
    mixed = "J\u00fcrgen \U0001f600 " + escaped(b"\xe9\xff")
    [r] = recipline.parse('"%s" <a@b>' % mixed)
    assert r.name == mixed
    assert recipline.parse(recipline.format([r])) == [r]


def test_a_surrogate_that_stands_for_no_byte_is_refused():
    # Only U+DC80..U+DCFF stand for bytes; any other lone surrogate has no
    # UTF-8 form.
    with pytest.raises(UnicodeEncodeError):
        recipline.parse("a\ud800@b")


def test_bytes_like_arguments():
    assert recipline.parse(bytearray(b"a@b")) == recipline.parse(memoryview(b"a@b")) == recipline.parse("a@b")
