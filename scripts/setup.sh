#!/usr/bin/env bash
# Installs what the builds and test suites need on a Debian or Ubuntu machine.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(cmake g++ make flex bison libfl-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev mingw-w64 g++-mingw-w64-i686-posix valgrind
          clang libclang-rt-14-dev python3)
need_wine32=0

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
    need_wine32=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_wine32 -eq 0 ]; then
    echo "setup: everything is installed"
    exit 0
fi

cmd="dpkg --add-architecture i386 && apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]} wine wine32:i386"
if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages; run as root:" >&2
    echo "  $cmd" >&2
    exit 1
fi
echo "setup: installing ${missing[*]} wine32:i386"
dpkg --add-architecture i386
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" wine wine32:i386 >/dev/null
