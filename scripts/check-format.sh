#!/usr/bin/env bash
# check-format.sh: fails on any C or C++ source that does not match the
# project's .clang-format (clang-format 14, Debian's), listing each file
# and the first lines that differ. It checks the paths listed in
# scripts/format-paths.txt, one folder or file a line ('#' starts a
# comment); generated sources live in the build folders and third-party
# code is never listed, so neither is checked. To format a listed path:
#   clang-format -i $(git ls-files '<path>/*.cpp' '<path>/*.h')
#   scripts/check-format.sh [clang-format binary]
set -uo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${1:-$(command -v clang-format-14 || command -v clang-format || true)}
[ -n "$CLANG_FORMAT" ] || { echo "check-format: clang-format is missing" >&2; exit 1; }

mapfile -t paths < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' scripts/format-paths.txt | grep -v '^$')
mapfile -t files < <(for p in "${paths[@]}"; do
    git ls-files -- "$p" | grep -E '\.(c|cc|cpp|h|hpp)$'
done | sort -u)

bad=0
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    if ! "$CLANG_FORMAT" --style=file "$f" | cmp -s - "$f"; then
        echo "check-format: $f does not match .clang-format:"
        "$CLANG_FORMAT" --style=file "$f" | diff -u "$f" - | sed -n '3,12p'
        bad=1
    fi
done
[ $bad = 0 ] && echo "check-format: ${#files[@]} files match .clang-format"
exit $bad
