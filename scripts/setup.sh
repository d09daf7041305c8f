#!/usr/bin/env bash
# Installs what the builds and test suites need on a Debian or Ubuntu machine.
# Safe to run again: it installs only what is missing.
#   scripts/setup.sh               what every suite but package needs
#   scripts/setup.sh GROUP...      only those groups:
#     native   the Linux build with its tests and benchmarks (the Python module
#              too; zlib for gzip mailboxes; ICU for the script checks of
#              recipline check; libfaketime for runs under a chosen date)
#     python   what the Python module's tests and examples run with: pytest,
#              hypothesis, Dask and its distributed scheduler
#     win32    the mingw-w64 cross build with zlib for it, and Wine to run it
#     tools    valgrind, clang with its sanitizer runtime for the fuzzers, and
#              clang-format for the formatting check
#     package  Debian packaging, lintian, pkg-config, llvm-dlltool, dh-python,
#              setuptools and venv for the pip install, clang and lld-link
#              for the Microsoft import library's example
#     docs     Doxygen, for the reference manual (the docs target)
#     bench    the peers the benchmarks compare with (GMime, Dovecot's
#              lib-mail), and the
#              translated names bench/check_names.py checks (iso-codes)
set -euo pipefail

declare -A group=(
    [native]="cmake g++ make flex bison libfl-dev zlib1g-dev googletest libgtest-dev libgmock-dev libbenchmark-dev python3 nlohmann-json3-dev python3-dev pybind11-dev libicu-dev faketime"
    [python]="python3-pytest python3-hypothesis python3-dask python3-distributed"
    [win32]="mingw-w64 g++-mingw-w64-i686-posix libz-mingw-w64-dev wine"
    [tools]="valgrind clang libclang-rt-14-dev clang-format"
    [package]="dpkg-dev debhelper lintian pkg-config llvm dh-python python3-setuptools python3-venv clang lld"
    [docs]="doxygen"
    [bench]="libgmime-3.0-dev dovecot-dev dovecot-core pkg-config iso-codes"
)
groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(native python win32 tools)

packages=()
need_wine32=0
for g in "${groups[@]}"; do
    [ -n "${group[$g]+set}" ] || { echo "setup: no group $g (native, python, win32, tools, package, docs, bench)" >&2; exit 2; }
    read -r -a more <<<"${group[$g]}"
    packages+=("${more[@]}")
    [ "$g" = win32 ] && need_wine32=1
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ $need_wine32 -eq 1 ] && dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
    need_wine32=0
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_wine32 -eq 0 ]; then
    echo "setup: everything is installed"
    exit 0
fi

extra=()
[ $need_wine32 -eq 1 ] && extra=(wine32:i386)
arch=""
[ $need_wine32 -eq 1 ] && arch="dpkg --add-architecture i386 && "
cmd="${arch}apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]} ${extra[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages; run as root:" >&2
    echo "  $cmd" >&2
    exit 1
fi
echo "setup: installing ${missing[*]} ${extra[*]}"
[ $need_wine32 -eq 1 ] && dpkg --add-architecture i386
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" "${extra[@]}" >/dev/null
