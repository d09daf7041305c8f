import enum
from typing import Iterable, NamedTuple, Optional, Sequence, Tuple, Union

Text = Union[str, bytes]
Field = Optional[Text]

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

class Style(enum.IntEnum):
    LIST_DEFAULT = 0
    ADDRESS_FIRST = 1
    INTERNET = 2
    NAMES = 3

def parse(line: Text, /) -> list[Recipient]: ...
def parse_many(lines: Iterable[Text], threads: int = 0) -> list[list[Recipient]]: ...
def format(
    recipients: Iterable[Union[Recipient, Tuple[Field, Field, Field], Sequence[Field]]],
    style: Union[Style, int] = Style.INTERNET,
    *,
    ex_name_only: bool = False,
    drop_duplicate_name: bool = False,
    no_type_prefix: bool = False,
) -> str: ...
def quote(text: Text, separators: Optional[Union[Text, Iterable[Text]]] = (",",), ignore_separators: bool = False) -> str: ...
def unquote(text: Text, comma: Optional[Text] = None, strip_type: bool = False) -> str: ...
def decode(text: Text, *, strict: bool = False) -> str: ...
def parse_header(field: Text) -> tuple[str, list[Recipient]]: ...
