"""Builds recipline._recipline for pip: the binding's sources (src/) and the
command's encoded-word and header-reading code (../tools), linked against the
installed library that pkg-config finds (librecipline-dev, or a prefix of
`cmake --install` on PKG_CONFIG_PATH). The version is the CMake project's."""
import os
import re
import shlex
import subprocess

from setuptools import Extension, setup

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
# The command's mail-text code that decode and parse_header use.
TOOLS = ["Utf8.cpp", "CharsetNames.cpp", "CharsetPosix.cpp", "EncodedWords.cpp", "HeaderReader.cpp"]


def pkg_config(*args):
    try:
        out = subprocess.run(["pkg-config", *args, "recipline"], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise SystemExit("recipline: pkg-config finds no recipline library (install librecipline-dev, or point "
                         "PKG_CONFIG_PATH at the lib/pkgconfig of a `cmake --install` prefix): %s" % e)
    return shlex.split(out)


def version():
    with open(os.path.join(TOP, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(recipline VERSION ([0-9.]+)", f.read()).group(1)


libdir = pkg_config("--variable=libdir")[0]
# A library outside the loader's own folders is found by the module's
# search path.
system = {"/usr/lib", "/lib", "/usr/lib64"} | {d for d in ("/usr/lib/x86_64-linux-gnu",) if os.path.isdir(d)}
rpath = [] if os.path.realpath(libdir) in {os.path.realpath(d) for d in system} else [libdir]

extension = Extension(
    "recipline._recipline",
    sources=sorted(os.path.join("src", f) for f in os.listdir(os.path.join(HERE, "src")) if f.endswith(".cpp"))
    + [os.path.relpath(os.path.join(TOP, "tools", f), HERE) for f in TOOLS],
    include_dirs=[os.path.join(TOP, "tools"), os.path.join(TOP, "interface")],
    extra_compile_args=["-std=c++17", "-fvisibility=hidden"] + pkg_config("--cflags"),
    extra_link_args=pkg_config("--libs"),
    runtime_library_dirs=rpath,
    language="c++",
)

setup(
    version=version(),
    packages=["recipline"],
    package_data={"recipline": ["__init__.pyi", "py.typed"]},
    ext_modules=[extension],
)
