"""parse -> format (Style.INTERNET) -> parse keeps the recipients of the lines
the library's own round-trip test builds, wherever that test says it must:
pieces whose differences it accepts as the parser's or formatter's design
(a type word in another case, GroupWise addresses re-read as text, a name
running into its address, an unknown type's quoted address, a ';' that makes
a later type word a group, a comment cut at a backslash) are left out here.
And any text at all parses, through parse and parse_many alike."""
from hypothesis import given, settings, strategies as st

import recipline

NAMES = ['Ann Lee', '"Lee, Ann"', 'J. Smith', "O'Neil", '"Ann \\"Q\\" Lee"', 'first', 'Ann  Lee',
         'Ann (Sales) Lee', 'M\u00fcller', '"a.b"']
ADDRESSES = ['user@host', 'first.last@host.example', '"a b"@host', 'SMTP:jsmith@host',
             'EX:/o=Org/ou=Site/cn=Recipients/cn=alee', '/o=Org/cn=a', 'X400:c=US;a=ADMD;p=Org;s=Lee;',
             'NET/PO/BOX', '#Ann', 'CN=Ann Lee/OU=Sales/O=Org@Dom', 'u@h@NotesDom', '[1.2.3.4]']
FORMS = [
    lambda n, a: "%s <%s>" % (n, a),
    lambda n, a: a,
    lambda n, a: "%s (%s)" % (a, n),
    lambda n, a: n,
]

# A comment cut short at a backslash is one of the accepted classes, so a
# name with one is not put in a comment.
recipient = (
    st.tuples(st.sampled_from(range(len(FORMS))), st.sampled_from(NAMES), st.sampled_from(ADDRESSES))
    .filter(lambda t: not (t[0] == 2 and "\\" in t[1]))
    .map(lambda t: FORMS[t[0]](t[1], t[2]))
)
line = st.lists(recipient, min_size=1, max_size=4).map(", ".join)


@settings(max_examples=300, deadline=None)
@given(line)
def test_style_internet_keeps_the_recipients(text):
    first = recipline.parse(text)
    formatted = recipline.format(first, recipline.Style.INTERNET)
    assert recipline.parse(formatted) == first, formatted


# Any text but NUL: surrogates that stand for bytes, mail's specials, and
# long runs of them.
any_text = st.text(
    alphabet=st.one_of(st.sampled_from('<>()"\\,;:@[]. \t\r\n=?'), st.characters(min_codepoint=1, max_codepoint=0x2FF),
                       st.characters(min_codepoint=0xDC80, max_codepoint=0xDCFF)),
    max_size=200,
)


@settings(max_examples=300, deadline=None)
@given(st.lists(any_text, max_size=8))
def test_any_text_parses_alike_one_at_a_time_and_many(lines):
    one_by_one = [recipline.parse(l) for l in lines]
    assert recipline.parse_many(lines, threads=3) == one_by_one
    for recipients in one_by_one:
        for r in recipients:
            assert isinstance(r, recipline.Recipient)
            # Formatting may refuse a recipient with neither name nor
            # address, and only so.
            try:
                recipline.format([r])
            except recipline.Error as e:
                assert e.name == "E_UNEXPECTED" and r.name is None and r.address is None
