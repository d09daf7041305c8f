"""The package's face: every public function has a real signature
(inspect.signature, help()) and a docstring, both the same as the type
stubs (__init__.pyi) say; __version__ is the library's."""
import ast
import inspect
import os
import pydoc

import pytest

import recipline

STUBS = os.path.join(os.path.dirname(recipline.__file__), "__init__.pyi")


def stub_functions():
    with open(STUBS) as f:
        tree = ast.parse(f.read())
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


def stub_parameters(node):
    """(name, kind, default) of each parameter of a stub, the default
    evaluated in the package's namespace."""
    a = node.args
    out = []
    positional = a.posonlyargs + a.args
    defaults = [None] * (len(positional) - len(a.defaults)) + a.defaults
    for i, (arg, default) in enumerate(zip(positional, defaults)):
        kind = inspect.Parameter.POSITIONAL_ONLY if i < len(a.posonlyargs) else inspect.Parameter.POSITIONAL_OR_KEYWORD
        out.append((arg.arg, kind, default))
    if a.vararg:
        out.append((a.vararg.arg, inspect.Parameter.VAR_POSITIONAL, None))
    for arg, default in zip(a.kwonlyargs, a.kw_defaults):
        out.append((arg.arg, inspect.Parameter.KEYWORD_ONLY, default))
    if a.kwarg:
        out.append((a.kwarg.arg, inspect.Parameter.VAR_KEYWORD, None))
    empty = inspect.Parameter.empty
    return [(n, k, empty if d is None else eval(ast.unparse(d), vars(recipline))) for n, k, d in out]


PUBLIC = sorted(name for name in recipline.__all__ if inspect.isroutine(getattr(recipline, name)))


def test_every_public_function_has_a_stub():
    assert set(PUBLIC) <= set(stub_functions()), "functions without a stub"
    assert PUBLIC, "no functions found"


@pytest.mark.parametrize("name", PUBLIC)
def test_signature_is_real_and_as_the_stub_says(name):
    fn = getattr(recipline, name)
    signature = inspect.signature(fn)
    got = [(p.name, p.kind, p.default) for p in signature.parameters.values()]
    assert got == stub_parameters(stub_functions()[name])
    # help() shows that signature and a docstring of its own, not a
    # generated one ("arg0: object").
    text = pydoc.plain(pydoc.render_doc(fn))
    assert name + str(signature) in text
    assert fn.__doc__ and "arg0" not in fn.__doc__ and len(fn.__doc__.strip()) > 40


def test_version():
    assert isinstance(recipline.__version__, str)
    assert tuple(int(p) for p in recipline.__version__.split(".")) >= (0, 1)
