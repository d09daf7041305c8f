"""recipline: recipient lines of mail (To, Cc) read into recipients and written back.

    >>> import recipline
    >>> recipline.parse('John Smith <jsmith@host>, bob@host')
    [Recipient(name='John Smith', type='SMTP', address='jsmith@host'), Recipient(name=None, type='SMTP', address='bob@host')]
    >>> recipline.format(_, recipline.Style.ADDRESS_FIRST)
    'jsmith@host (John Smith)\\nbob@host'

Texts are str (or bytes) in and str out, UTF-8 to the library; a byte that is
not UTF-8 travels as a lone surrogate U+DC80..U+DCFF (Python's
surrogateescape), so text.encode('utf-8', 'surrogateescape') gives back the
bytes. What may be shared between threads: every function here, at once,
from any number of threads; Recipient objects are immutable.

While parsing, the library writes its "PARSE ERROR" lines to standard output
unless RECIPLINE_DIAGNOSTICS says otherwise; this package sets it to "none"
before the library loads, unless it is already set ("stderr" shows them).
"""
import collections.abc as _abc
import enum as _enum
import os as _os
from typing import List as _List, NamedTuple as _NamedTuple, Optional as _Optional

# The library reads the variable once, as it loads with the extension below.
_os.environ.setdefault("RECIPLINE_DIAGNOSTICS", "none")

from . import _recipline  # noqa: E402
from ._recipline import (  # noqa: E402,F401
    Error,
    Recipients,
    __version__,
    canonical,
    decode,
    default_threads,
    format,
    parse,
    parse_header,
    parse_many,
    quote,
    unquote,
)

__all__ = ["Error", "Field", "Finding", "Message", "Recipient", "Recipients", "Style", "canonical", "check", "decode",
           "format", "messages", "parse", "parse_header", "parse_many", "quote", "unquote", "default_threads"]


class Recipient(_NamedTuple):
    """One recipient: display name, address type ('SMTP', 'EX', 'X400', ...) and
    address; None where the property is not set. Immutable; equal to any tuple
    of the same three values."""

    name: _Optional[str] = None
    type: _Optional[str] = None
    address: _Optional[str] = None

    def to_dict(self):
        """The three properties as a dict (as _asdict)."""
        return self._asdict()

    @property
    def local_part(self):
        """The part of an Internet mail address (type SMTP or none) before its
        last @ outside quotes, as written; the whole address when it has no @;
        None for another type or no address."""
        if self.address is None or not _internet(self.type):
            return None
        return _recipline._split_address(self.address)[0]

    @property
    def domain(self):
        """The part of an Internet mail address after its last @ outside
        quotes, as written; None when there is none, for another type or no
        address."""
        if self.address is None or not _internet(self.type):
            return None
        return _recipline._split_address(self.address)[1]

    @property
    def canonical(self):
        """canonical(address, type): the key two spellings of this address
        share (None without an address)."""
        if self.address is None:
            return None
        return canonical(self.address, self.type)


def _internet(type):
    return type is None or type.upper() == "SMTP"


_recipline._set_recipient_type(Recipient)


class Style(_enum.IntEnum):
    """How format() writes a list."""

    #: the list's own style, which for a new list is INTERNET
    LIST_DEFAULT = _recipline.RECIP_STYLE_LIST_DEFAULT
    #: 'jsmith@host (John Smith)', recipients one a line
    ADDRESS_FIRST = _recipline.RECIP_STYLE_ADDRESS_FIRST
    #: 'John Smith <jsmith@host>, EX:/o=Org/cn=x'
    INTERNET = _recipline.RECIP_STYLE_INTERNET
    #: 'John Smith, bob@host'
    NAMES = _recipline.RECIP_STYLE_NAMES


class Field(_NamedTuple):
    """One header field of a message: its name as written, its value unfolded
    as written (None when longer than the reader keeps), and its recipients
    read as parse reads a line (a Recipients, equal to parse's list)."""

    name: str
    value: _Optional[str]
    recipients: Recipients


class Message(_NamedTuple):
    """One message of messages(): where it came from (the file, in a maildir
    the message's own; its number from 1; its byte offset in the
    uncompressed stream, 0 in a maildir; its Message-ID as written), its
    fields asked for, in order, and Subject and Date when asked for. error
    says why the message could not be read whole (the fields read before
    it are kept)."""

    file: str
    ordinal: int
    offset: int
    message_id: _Optional[str]
    fields: _List[Field]
    subject: _Optional[str] = None
    date: _Optional[str] = None
    error: _Optional[str] = None

    def recipients(self, *names):
        """The recipients of the fields named (To, Cc, ... in any case), or of
        every field kept when none is named, in order."""
        wanted = {n.lower() for n in names}
        return [r for f in self.fields if not wanted or f.name.lower() in wanted for r in f.recipients]


_recipline._set_message_types(Message, Field)


def messages(source, *, kind="guess", fields=None, subject_and_date=False, raw=False, threads=0):
    """The messages of a mail file or folder, one at a time, as Message: an
    .eml (its header), an mbox, either gzip-compressed (told by its first
    bytes, whatever the name), or a maildir folder (cur/ and new/ in the order
    of their names). source is a path (str, bytes, os.PathLike) or a binary
    file object (read(n) giving bytes). kind: 'guess' (an mbox when the first
    line begins "From ", else one message), 'mbox' (a file that is no mbox
    raises ValueError, as `recipline headers --mbox` fails) or 'message'.
    fields: the field names to keep (any case); None keeps the address fields
    (From, Sender, Reply-To, To, Cc, Bcc and their Resent- forms).
    subject_and_date: Subject and Date in the origin. Recipients are read as
    parse reads a line (raw as parse takes it), each field's as one Recipients;
    messages are read in batches, whose fields are parsed on threads as
    parse_many parses lines (threads: 0 one per core). A file that cannot be opened or
    read raises OSError as the iteration comes to it; corrupt gzip data
    ValueError. The body is passed over unread into memory, so memory stays
    one message's fields whatever the file's size. The iterator belongs to
    one thread at a time; a path's messages are read without the
    interpreter's lock."""
    if isinstance(source, (str, bytes)) or hasattr(source, "__fspath__"):
        source = _os.fspath(source)
        name = _os.fsdecode(source)
    elif hasattr(source, "read"):
        name = getattr(source, "name", None)
        name = _os.fsdecode(name) if isinstance(name, (str, bytes)) else "<stream>"
    else:
        raise TypeError("source must be a path or a binary file object, not %s" % type(source).__name__)
    if fields is not None:
        fields = [fields] if isinstance(fields, str) else list(fields)
    return _recipline._messages(source, name, kind, fields or [], subject_and_date, raw, threads)


class Finding(_NamedTuple):
    """One finding of check(): the recipient's index in the line (from 0), the
    recipient, the reason code (as `recipline check` gives it:
    'name-address', 'extra-address', 'mixed-script', ...) and the text that
    gave it away."""

    index: int
    recipient: Recipient
    reason: str
    evidence: str


def check(line, *, raw=False):
    """The recipients of a recipient line that look like someone they are not,
    with the reasons and evidence of `recipline check` (see its --help for the
    codes): a list of Finding, empty when nothing is flagged. The line is read
    as parse reads it, encoded words decoded (raw=True: as the library alone
    reads it, and names are not decoded). The library tells its syntax errors
    on standard output only, which this module does not read: they are read
    back from the names, where it keeps each unreadable token in parentheses.
    So an address the library could only keep in a name is 'extra-address' as
    in the command; where several such tokens run together into one pair of
    parentheses, the command finds no single error there either."""
    recipients, found = _recipline._check(line, raw)
    return [Finding(i, recipients[i], reason, evidence) for i, reason, evidence in found]


# The signatures in the extension's docstrings name Style.INTERNET.
_recipline.Style = Style
_abc.Sequence.register(Recipients)
