import enum
from typing import Iterable, Iterator, NamedTuple, Optional, Sequence, Tuple, Union, overload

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

class Recipients(Sequence[Recipient]):
    @overload
    def __getitem__(self, index: int) -> Recipient: ...
    @overload
    def __getitem__(self, index: slice) -> list[Recipient]: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[Recipient]: ...
    def to_list(self) -> list[Recipient]: ...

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
) -> str: ...
def quote(text: Text, separators: Optional[Union[Text, Iterable[Text]]] = ",", ignore_separators: bool = False) -> str: ...
def unquote(text: Text, comma: Optional[Text] = None, strip_type: bool = False) -> str: ...
def decode(text: Text, *, strict: bool = False) -> str: ...
def parse_header(field: Text) -> tuple[str, list[Recipient]]: ...
