#!/bin/bash
# wine_paired.sh: the DLL's Parse under Wine over the native module's, in
# the same rounds. Each round times the native modules' Parse of the large
# corpus, then each DLL's (Windows standard output buffered as natively,
# compare.sh says why); the table gives each harness's median seconds and
# the median over the rounds of native / DLL (the DLL's speed as a share of
# the native module's, each against the first native module of its round).
#
#   bench/wine_paired.sh [--rounds N] NATIVE.so [NATIVE2.so] -- DLL [DLL2 ...]
#
# Run bench/compare.sh once first: it builds both harnesses and the corpus.
set -euo pipefail
ROUNDS=5
[ "${1:-}" = --rounds ] && { ROUNDS=$2; shift 2; }
LIBS=() DLLS=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do LIBS+=("$(realpath "$1")"); shift; done
[ "${1:-}" = -- ] && shift
for d in "$@"; do DLLS+=("$(realpath "$d")"); done
[ ${#LIBS[@]} -ge 1 ] && [ ${#DLLS[@]} -ge 1 ] || { sed -n 9p "$0" >&2; exit 2; }
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/build/bench
LARGE=$ROOT/bench/corpus/large-50MB.txt
for f in "$OUT/recipline_bench" "$OUT/recipline_bench.exe" "$LARGE"; do
    [ -e "$f" ] || { echo "missing $f: run bench/compare.sh first" >&2; exit 1; }
done
export WINEPREFIX=$OUT/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine "$OUT/recipline_bench.exe" >/dev/null 2>&1 || true  # lays the prefix out before any timing
RAW=$(mktemp)
trap 'rm -f "$RAW"' EXIT
seconds() { "$@" | tr -d '\r' | awk '/^BENCH /{ print $6 }'; }
for ((r = 1; r <= ROUNDS; r++)); do
    for i in "${!LIBS[@]}"; do
        echo "$r native$i $(seconds "$OUT/recipline_bench" --lib "${LIBS[$i]}" parse "$LARGE")" >> "$RAW"
    done
    for i in "${!DLLS[@]}"; do
        echo "$r dll$i $(seconds wine "$OUT/recipline_bench.exe" --stdout-buffer 65536 --lib "Z:${DLLS[$i]}" parse "Z:$LARGE")" >> "$RAW"
    done
done
python3 - "$RAW" "${LIBS[@]}" -- "${DLLS[@]}" <<'PY'
import collections, statistics, sys
secs = collections.defaultdict(dict)
for line in open(sys.argv[1]):
    r, which, s = line.split()
    secs[which][r] = float(s)
args = sys.argv[2:]
libs, dlls = args[:args.index("--")], args[args.index("--") + 1:]
base = secs["native0"]
print("| harness | module | median s | per round | native0 / this, median |")
print("|---|---|---:|---|---:|")
for kind, paths in (("native", libs), ("dll", dlls)):
    for i, path in enumerate(paths):
        s = secs["%s%d" % (kind, i)]
        rounds = sorted(s, key=int)
        print("| %s%d | %s | %.3f | %s | %.2f |" % (kind, i, path, statistics.median(s.values()),
              " ".join("%.3f" % s[r] for r in rounds), statistics.median(base[r] / s[r] for r in rounds)))
PY
