"""Builds recipline._recipline for pip: the binding's sources (src/) and the
mail layer and host kit it links (../mail, ../hostkit), linked against the
installed library that pkg-config finds (librecipline-dev, or a prefix of
`cmake --install` on PKG_CONFIG_PATH). The sources, their include folders and
the version are the CMake build's own (build_lists.json, which the build
writes and its python.build_lists test holds this copy to)."""
import json
import os
import shlex
import subprocess

from setuptools import Extension, setup

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
with open(os.path.join(HERE, "build_lists.json"), encoding="utf-8") as f:
    LISTS = json.load(f)


def pkg_config(*args, package="recipline"):
    try:
        out = subprocess.run(["pkg-config", *args, *package.split()], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise SystemExit("recipline: pkg-config finds no recipline library (install librecipline-dev, or point "
                         "PKG_CONFIG_PATH at the lib/pkgconfig of a `cmake --install` prefix): %s" % e)
    return shlex.split(out)


libdir = pkg_config("--variable=libdir")[0]
# A library outside the loader's own folders is found by the module's
# search path.
system = {"/usr/lib", "/lib", "/usr/lib64"} | {d for d in ("/usr/lib/x86_64-linux-gnu",) if os.path.isdir(d)}
rpath = [] if os.path.realpath(libdir) in {os.path.realpath(d) for d in system} else [libdir]

extension = Extension(
    "recipline._recipline",
    sources=[os.path.relpath(os.path.join(TOP, f), HERE) for f in LISTS["sources"]],
    # recipline.h as the build's own folders include it (the installed copy
    # is recipline/recipline.h).
    include_dirs=[os.path.join(TOP, d) for d in LISTS["include_dirs"]] + [os.path.join(TOP, "interface")],
    extra_compile_args=["-std=c++17", "-fvisibility=hidden"] + pkg_config("--cflags"),
    # The mail layer reads gzip mailboxes with zlib; it and the check rules
    # take their Unicode from ICU.
    extra_link_args=pkg_config("--libs") + pkg_config("--libs", package="zlib icu-uc icu-i18n"),
    runtime_library_dirs=rpath,
    language="c++",
)

setup(
    version=LISTS["version"],
    packages=["recipline"],
    package_data={"recipline": ["__init__.pyi", "py.typed"]},
    ext_modules=[extension],
)
