#!/usr/bin/env python3
"""Writes the seed corpus fuzz/corpus/<target>/ from the recipient lines the
test tables use, the hostile shapes and every single byte. Run it again after
changing the lists below; files that libFuzzer merged in later (named by
their SHA-1) are left alone.

Input layouts (see the targets):
  parse, roundtrip: the text.
  unquote: one mode byte (bit 0 stripTypePrefix, bit 1 null replacement),
           then the replacement, a zero byte and the text.
  quote:   one mode byte (bit 0 ignoreSeparators, bit 1 separator array),
           then with an array each separator followed by a zero byte, then
           the text.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Recipient lines: scanner and grammar tables, parse driver cases, lines the
# formatter produces, and the quote scanner's inputs.
LINES = [
    "", " ", "   \t ", "John Smith <jsmith@host>", "John Smith <jsmith@host>, bob@host",
    '"Smith, John" <js@host>, bob@host', "SMTP:jsmith@host", "smtp:js@host", "SMTP:<foo>",
    "X400:c=US;a=ADMD;p=Org;s=Smith;", "x400:c=US;a=B;", "/o=Org/ou=Site/cn=Recipients/cn=js",
    "EX:/o=Org/ou=Site/cn=Recipients/cn=js", "NET/PO/JSMITH", "CN=John Smith/OU=Sales/O=Acme@AcmeDomain",
    "John Smith <john.po.domain>", "undisclosed-recipients:;", "js@host (John Smith)", '(a (nested) one)',
    'js@host ("Smith, John")', "a@b; c@d", "a@b\r\n\t, c@d", "Mr. Smith <s@host>", '"unterminated <js@host>',
    "a\\,b@host", "(ab\\cd) <x@host>", "SMTP:(open", "<jsmith>", "John <jsmith>", "#jsmith at hq", "John Smith",
    "John (Sales) Smith <js@host>", "first last@host", "a@b c@d", "John <js@host> junk, x@host",
    "Bob <b@host> (Sales)", "SMTP:, x", "Fax: 555", "a@b,,c@d", "a@b,", ", ,", "SMTP:", "John Smith <jj.po.dom> extra",
    "a|b@c", "#a|b", "a@b@c", "a.b", "J. Smith", "[1.2.3.4]", "user@[10.0.0.1]", "a@b (unclosed", "<a@b",
    "jane@corp (Jane Doe)", "Jane Doe <EX:/o=Org/ou=Site/cn=Recipients/cn=jdoe>", "Jane Doe <ex:/o=Org/cn=jdoe>",
    'jane@corp "(Doe, Jane Q.)"', '"Doe, Jane Q." <jane@corp>', '"jane@corp" <jane@corp>', " <jane@corp>",
    "Jane Doe <>", "Jane Doe <FOO:jane@corp>", "jane@corp (Jane Doe)\nbob@corp", "bob@corp, , bob@corp",
    "Ann Lee <user@host>", "Lee, Ann <user@host>", "first.last@host", "SMTP:first.last@host", "a b@host",
    "<a b@host>", "(c) user@host", "CN=Ann Lee/OU=Sales/O=Org@Domain", "/o=Org Inc/ou=Site/cn=Recipients/cn=alee",
    "c=US;a= ;p=Org Inc;s=Lee;", "NET/PO 1/BOX", "#Ann Lee", "alee.po.dom", "Team: u@host, v w@host,;",
    "u@host; v@host", "u@host;; v@host", "a b, c d", '"Ann Lee" <user@host>', "(unclosed",
    '"\\""Ann Lee"\\"" <user@host>', '"x \\"y\\" z" <x@h>', "My Group: a@h, b c@h;", "Ann Lee at PO1",
    "x:[a.b].c@d", '"Ann Lee".po.dom', "a,b.po@h", "u@h@NotesDom", "cn=a b/o=c@d", "c=US;s=a\"b",
]

# The known attacks on mail parsers, and other shapes that break them.
ATTACKS = [
    "alice@example.org)<bob@example.org>", "alice@example.org,<bob@example.org>",
    "alice@example.org;<bob@example.org>", "alice@example.org:<bob@example.org>",
    "alice@example.org <bob@example.org>", "alice@example.org><bob@example.org>",
    "alice@example.org\"<bob@example.org>", "alice@example.org\\<bob@example.org>",
    "a@malicious.org@important.com", '"x@gmail.com x"@internal.domain',
    '"foo@host> ORCPT=admin@admin.com"@test.com', "Name <legit@host> <evil@host>",
    "a@host\r\nBcc: evil@host", "a@host\r\n\r\nbody", "a@host\nTo: evil@host", "a@host\rX: y",
    "=?utf-8?q?evil=40host?= <a@host>", "a@host%evil@host", "\"a@host\"@evil", "<<<a@host>>>",
    "a@host>evil@host<", "(a@host)evil@host", "a@[127.0.0.1]@evil", "@host:a@b", "<@relay:a@b>",
]

HOSTILE = [
    "(" * 1000 + ")" * 1000, "(" * 2000, ":" * 2000, "<" * 2000, '"' * 2000, "\\" * 2000, "," * 3000,
    ">" * 2000, "[" * 2000, "@" * 2000, ";" * 2000, "a@b, " * 500, "x" * 4000, "(\\" * 1000,
    "\"\\" * 1000, "<(" * 1000, "SMTP:" * 500, "a:" * 1000, "\r\n" * 1000, "\r\n\t" * 1000,
    "".join(chr(b) for b in range(1, 256)),
]

# Unquote: (stripTypePrefix, replacement or None, text), from the unquoting
# table.
UNQUOTE = [
    (0, ",", '"Last, First" <addr>'), (0, "; ", "x,y"), (0, ";", '"a,b",c'), (0, ";", "(a(b)c)d,e"),
    (0, ";", "a (b,c) d"), (0, ",", "SMTP:addr"), (1, ",", "SMTP:addr"), (1, ",", "abc:def:ghi"),
    (1, ",", "a b:c"), (1, ",", "_a:b"), (1, ",", '"SMTP:x"'), (0, ",", '"a\\"b"'), (0, ",", '"a\\\\b"'),
    (0, ",", "a\\b"), (0, ",", '(comment "x" \\) y)'), (0, ",", "[x\\]y],z"), (0, ",", 'te"s"t'),
    (0, ",", '"unterminated'), (0, ",", '"'), (0, ",", '""'), (0, ",", "'single'"), (0, None, "a,b"),
    (1, None, "SMTP:a@b, X400:c=US;"), (0, "", "a,b,,c"), (0, ",,,,,,,,", "," * 200), (0, ";", "(" * 1000),
    (0, ";", '"' * 1001), (0, ";", "\\" * 1001), (1, ";", ":" * 1000), (0, ";", "[" * 1000),
]

# Quote: (ignoreSeparators, separators or None, text), from the quoting
# table.
QUOTE = [
    (0, None, "Ann Lee <user@host>"), (0, None, "Lee, Ann <user@host>"), (0, None, "first.last@host"),
    (0, None, "SMTP:first.last@host"), (0, None, "a b@host"), (0, None, "<a b@host>"), (0, None, "(c) user@host"),
    (0, None, "CN=Ann Lee/OU=Sales/O=Org@Domain"), (0, None, "/o=Org Inc/ou=Site/cn=Recipients/cn=alee"),
    (0, None, "c=US;a= ;p=Org Inc;s=Lee;"), (0, None, "NET/PO 1/BOX"), (0, None, "#Ann Lee"),
    (0, None, "alee.po.dom"), (0, None, "Team: u@host, v w@host,;"), (0, None, "u@host; v@host"),
    (0, [";"], "u@host; v@host"), (0, [";;"], "u@host;; v@host"), (0, [";;"], "u@host;x v@host"),
    (1, None, "a b, c d"), (0, None, '"Ann Lee" <user@host>'), (0, None, "(unclosed"), (0, None, ""),
    (0, [], "a, b; c"), (0, [";", ",", "\n"], "a b; c d,e f\ng h"), (0, ["", ";"], "a;b"),
    (0, None, "(" * 1000), (0, None, "<" * 1000), (0, None, '"' * 1001), (0, None, "\\" * 1001),
    (0, None, ":" * 1000), (0, None, "," * 2000), (0, [";"], ";" * 2000),
]


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def latin1(text):
    return text.encode("latin-1")


def main():
    for i, line in enumerate(LINES):
        for target in ("parse", "roundtrip"):
            write(target, "line-%03d" % i, latin1(line))
    for i, line in enumerate(ATTACKS):
        for target in ("parse", "roundtrip"):
            write(target, "attack-%02d" % i, latin1(line))
        write("quote", "attack-%02d" % i, b"\x00" + latin1(line))
        write("unquote", "attack-%02d" % i, b"\x00;\x00" + latin1(line))
    for i, line in enumerate(HOSTILE):
        write("parse", "hostile-%02d" % i, latin1(line))
        # The round trip quotes every formatted text 24 times over: shorter
        # runs keep its replay quick in the sanitizer and Wine builds.
        write("roundtrip", "hostile-%02d" % i, latin1(line[:500]))
        write("quote", "hostile-%02d" % i, b"\x00" + latin1(line))
        write("unquote", "hostile-%02d" % i, b"\x00;\x00" + latin1(line))
    for b in range(1, 256):
        write("parse", "byte-%03d" % b, bytes([b]))
        write("parse", "byte-%03d-x8" % b, bytes([b]) * 8)
        write("unquote", "byte-%03d" % b, b"\x00;\x00" + bytes([b]))
        write("quote", "byte-%03d" % b, b"\x00" + bytes([b]))
    for i, (strip, replacement, text) in enumerate(UNQUOTE):
        if replacement is None:
            data = bytes([strip | 2]) + latin1(text)
        else:
            data = bytes([strip]) + latin1(replacement) + b"\x00" + latin1(text)
        write("unquote", "table-%02d" % i, data)
    for i, (ignore, separators, text) in enumerate(QUOTE):
        if separators is None:
            data = bytes([ignore]) + latin1(text)
        else:
            data = bytes([ignore | 2]) + b"".join(latin1(s) + b"\x00" for s in separators) + latin1(text)
        write("quote", "table-%02d" % i, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
