"""One case per behaviour of parse, format, quote and unquote, as the library's
own interface tests have them, seen through the Python surface: None for a
property that is not set, the styles and flags by name, failures as
recipline.Error with the library's code."""
import pytest

import recipline
from recipline import Recipient as R, Style

E_FAIL = -2147467259  # 0x80004005
E_INVALIDARG = -2147024809  # 0x80070057
E_UNEXPECTED = -2147418113  # 0x8000FFFF

PARSE = [
    ("John Smith <jsmith@host>", [R("John Smith", "SMTP", "jsmith@host")]),
    ('"Smith, John" <js@host>, bob@host', [R("Smith, John", "SMTP", "js@host"), R(None, "SMTP", "bob@host")]),
    ("js@host (John Smith)", [R("John Smith", "SMTP", "js@host")]),
    ("smtp:js@host", [R(None, "smtp", "js@host")]),
    ("<jsmith>", [R(None, None, "jsmith")]),
    ("EX:/o=Org/ou=Site/cn=Recipients/cn=js", [R(None, "EX", "/o=Org/ou=Site/cn=Recipients/cn=js")]),
    ("X400:c=US;a=ADMD;p=Org;s=Smith;", [R(None, "X400", "c=US;a=ADMD;p=Org;s=Smith;")]),
    ("NET/PO/JSMITH", [R(None, "MS", "NET/PO/JSMITH")]),
    ("#jsmith at hq", [R("at hq", "CCMAIL", "#jsmith")]),
    ("John Smith <john.po.domain>", [R("John Smith", "NGW", "john.po.domain")]),
    ("John Smith", [R("John Smith", None, None)]),
    ("Mr. Smith <s@host>", [R("Mr Smith", "SMTP", "s@host")]),  # the dot is echoed, never kept
    ("a@b,,c@d", [R(None, "SMTP", "a@b"), R(None, "SMTP", "c@d")]),
    ("", []),
    ("   ", [R(None, None, None)]),
    ("a@b ((a)b)", [R("(a)b", "SMTP", "a@b")]),
    ("a@b\r\n\t,\r\n c@d", [R(None, "SMTP", "a@b"), R(None, "SMTP", "c@d")]),
    ("a@b c@d", [R("(c@d)", "SMTP", "a@b")]),  # text it cannot read goes into the name
]


@pytest.mark.parametrize("line,expected", PARSE)
def test_parse(line, expected):
    assert recipline.parse(line) == expected
    assert recipline.parse(line.encode()) == expected


LIST = [R("Jane Doe", "SMTP", "jane@corp"), R(None, "SMTP", "bob@corp"), R("Doe, John", "EX", "/o=Org/cn=jdoe")]

FORMAT = [
    (Style.ADDRESS_FIRST, {}, 'jane@corp (Jane Doe)\nbob@corp\n/o=Org/cn=jdoe "(Doe, John)"'),
    (Style.INTERNET, {}, 'Jane Doe <jane@corp>, bob@corp, "Doe, John" <EX:/o=Org/cn=jdoe>'),
    (Style.LIST_DEFAULT, {"ex_name_only": True}, 'Jane Doe <jane@corp>, bob@corp, "Doe, John"'),
    (Style.NAMES, {}, 'Jane Doe, bob@corp, "Doe, John"'),
    (Style.INTERNET, {"no_type_prefix": True}, 'Jane Doe <jane@corp>, bob@corp, "Doe, John" </o=Org/cn=jdoe>'),
]


@pytest.mark.parametrize("style,flags,expected", FORMAT)
def test_format(style, flags, expected):
    assert recipline.format(LIST, style, **flags) == expected


def test_format_takes_any_iterable_of_recipients_or_triples():
    triples = (tuple(r) for r in LIST)
    assert recipline.format(triples) == recipline.format(LIST)
    assert recipline.format([["a", None, b"a@b"]]) == "a <a@b>"
    assert recipline.format([]) == ""
    assert recipline.format([R("x@h", "SMTP", "X@H")], drop_duplicate_name=True) == "X@H"


@pytest.mark.parametrize(
    "recipients,style,code,operation",
    [
        ([R(None, "SMTP", None)], Style.INTERNET, E_UNEXPECTED, "Format"),
        ([R("a", "SMTP", "a@b")], 7, E_INVALIDARG, "Format"),
    ],
)
def test_format_failures_carry_the_code(recipients, style, code, operation):
    with pytest.raises(recipline.Error) as caught:
        recipline.format(recipients, style)
    assert (caught.value.code, caught.value.operation) == (code, operation)
    assert caught.value.name in str(caught.value)


@pytest.mark.parametrize("bad", [[("a", "b")], [42], ["abc"], [("a", 1, None)]])
def test_format_refuses_what_is_no_recipient(bad):
    with pytest.raises((TypeError, ValueError)):
        recipline.format(bad)


QUOTE = [
    (("Lee, Ann <first.last@host>",), {}, 'Lee, Ann <"first.last"@host>'),
    (("CN=Ann Lee/OU=Sales/O=Org@Domain",), {}, 'CN="Ann Lee"/OU=Sales/O=Org@Domain'),
    (("u@host;; v@host",), {"separators": [";;"]}, "u@host, v@host"),
    (("u@host;; v@host",), {"separators": ";;"}, "u@host, v@host"),
    (("a b, c d",), {"ignore_separators": True}, 'a b", c" d'),
    (("a b, c d",), {"separators": None}, "a b, c d"),
]


@pytest.mark.parametrize("args,kwargs,expected", QUOTE)
def test_quote(args, kwargs, expected):
    assert recipline.quote(*args, **kwargs) == expected


def test_quote_of_nothing_is_the_library_failure():
    with pytest.raises(recipline.Error) as caught:
        recipline.quote("")
    assert caught.value.code == E_FAIL and caught.value.name == "E_FAIL"


UNQUOTE = [
    ('"Last, First" <addr>', {}, "Last, First <addr>"),
    ("x,y", {"comma": "; "}, "x; y"),
    ('"a,b",c', {"comma": ";"}, "a,b;c"),
    ("a (b,c) d", {"comma": ";"}, "a (b,c) d"),
    ("a,b,c", {"comma": ""}, "abc"),
    ("SMTP:addr", {}, "SMTP:addr"),
    ("SMTP:addr", {"strip_type": True}, "addr"),
    ('"SMTP:x"', {"strip_type": True}, "SMTP:x"),
    ('"a\\"b"', {}, 'a"b'),
    ("", {}, ""),
    ('""', {}, ""),
]


@pytest.mark.parametrize("text,kwargs,expected", UNQUOTE)
def test_unquote(text, kwargs, expected):
    assert recipline.unquote(text, **kwargs) == expected


def test_long_texts_pass_the_buffer_protocol():
    # Past the first buffer the module tries, so the size is asked for.
    names = ["Name%d" % i for i in range(400)]
    line = ", ".join("%s <u%d@host>" % (n, i) for i, n in enumerate(names))
    recipients = recipline.parse(line)
    assert [r.name for r in recipients] == names
    assert recipline.parse(recipline.format(recipients)) == recipients
    assert recipline.unquote('"' + "x" * 5000 + '"') == "x" * 5000


def test_recipient_is_an_immutable_value():
    r = recipline.parse("Ann <a@b>")[0]
    assert r == R("Ann", "SMTP", "a@b") == ("Ann", "SMTP", "a@b")
    assert hash(r) == hash(R("Ann", "SMTP", "a@b"))
    assert repr(r) == "Recipient(name='Ann', type='SMTP', address='a@b')"
    assert r._asdict() == r.to_dict() == {"name": "Ann", "type": "SMTP", "address": "a@b"}
    name, kind, address = r
    assert (name, kind, address) == ("Ann", "SMTP", "a@b")
    with pytest.raises(AttributeError):
        r.name = "Bob"


@pytest.mark.parametrize("bad,error", [(None, TypeError), (42, TypeError), ("a\0b", ValueError), (b"a\0b", ValueError)])
def test_arguments_that_are_no_text(bad, error):
    with pytest.raises(error):
        recipline.parse(bad)
    with pytest.raises(error):
        recipline.quote(bad)
    with pytest.raises(error):
        recipline.unquote(bad)
    with pytest.raises(error):
        recipline.format([(bad, "SMTP", "a@b")] if bad is not None else [(42, None, None)])


def test_style_enum_holds_the_library_constants():
    from recipline import _recipline as c

    assert [int(s) for s in Style] == [
        c.RECIP_STYLE_LIST_DEFAULT,
        c.RECIP_STYLE_ADDRESS_FIRST,
        c.RECIP_STYLE_INTERNET,
        c.RECIP_STYLE_NAMES,
    ]
