import enum
import os
from typing import BinaryIO, Iterable, Iterator, NamedTuple, Optional, Sequence, Tuple, Union, overload

Text = Union[str, bytes]
Field = Optional[Text]

__version__: str
default_threads: int

class Error(Exception):
    code: int
    name: Optional[str]
    operation: str

class Recipient(NamedTuple):
    name: Optional[str] = None
    type: Optional[str] = None
    address: Optional[str] = None
    def to_dict(self) -> dict[str, Optional[str]]: ...
    @property
    def local_part(self) -> Optional[str]: ...
    @property
    def domain(self) -> Optional[str]: ...
    @property
    def canonical(self) -> Optional[str]: ...

class Recipients(Sequence[Recipient]):
    @overload
    def __getitem__(self, index: int) -> Recipient: ...
    @overload
    def __getitem__(self, index: slice) -> list[Recipient]: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Recipient]: ...
    def to_list(self) -> list[Recipient]: ...

class Field(NamedTuple):
    name: str
    value: Optional[str]
    recipients: Recipients

class Message(NamedTuple):
    file: str
    ordinal: int
    offset: int
    message_id: Optional[str]
    fields: list[Field]
    subject: Optional[str] = None
    date: Optional[str] = None
    error: Optional[str] = None
    def recipients(self, *names: str) -> list[Recipient]: ...

class Finding(NamedTuple):
    index: int
    recipient: Recipient
    reason: str
    evidence: str

class Style(enum.IntEnum):
    LIST_DEFAULT = 0
    ADDRESS_FIRST = 1
    INTERNET = 2
    NAMES = 3

def parse(line: Text, /, *, raw: bool = False) -> list[Recipient]: ...
def parse_many(lines: Iterable[Text], threads: int = 0, *, raw: bool = False) -> list[Recipients]: ...
def format(
    recipients: Iterable[Union[Recipient, Tuple[Field, Field, Field], Sequence[Field]]],
    style: Union[Style, int] = Style.INTERNET,
    *,
    ex_name_only: bool = False,
    drop_duplicate_name: bool = False,
    no_type_prefix: bool = False,
    encode: bool = False,
    fold: bool = False,
    charset: Optional[Text] = None,
    field: Optional[Text] = None,
    line_end: Text = "\r\n",
) -> str: ...
def quote(text: Text, separators: Optional[Union[Text, Iterable[Text]]] = ",", ignore_separators: bool = False) -> str: ...
def unquote(text: Text, comma: Optional[Text] = None, strip_type: bool = False) -> str: ...
def decode(text: Text, *, strict: bool = False) -> str: ...
def parse_header(field: Text) -> tuple[str, list[Recipient]]: ...
def canonical(address: Text, type: Optional[Text] = None, *, case_sensitive_local_part: bool = False) -> str: ...
def check(line: Text, *, raw: bool = False) -> list[Finding]: ...
def messages(
    source: Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]", BinaryIO],
    *,
    kind: str = "guess",
    fields: Optional[Iterable[str]] = None,
    subject_and_date: bool = False,
    raw: bool = False,
    threads: int = 0,
) -> Iterator[Message]: ...
