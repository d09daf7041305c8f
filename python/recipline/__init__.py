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
from typing import NamedTuple as _NamedTuple, Optional as _Optional

# The library reads the variable once, as it loads with the extension below.
_os.environ.setdefault("RECIPLINE_DIAGNOSTICS", "none")

from . import _recipline  # noqa: E402
from ._recipline import (  # noqa: E402,F401
    Error,
    Recipients,
    __version__,
    decode,
    default_threads,
    format,
    parse,
    parse_header,
    parse_many,
    quote,
    unquote,
)

__all__ = ["Error", "Recipient", "Recipients", "Style", "decode", "format", "parse", "parse_header", "parse_many", "quote",
           "unquote", "default_threads"]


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


# The signatures in the extension's docstrings name Style.INTERNET.
_recipline.Style = Style
_abc.Sequence.register(Recipients)
