#!/bin/bash
# paired.sh: two builds of the library timed in the same rounds, so that a
# before/after figure holds when the machine's speed drifts (a shared
# machine's does, by a third from minute to minute). Each round runs
# GMime's parse and the bare flex scanner, then every mode with the module
# before and the module after in turn (and the two DLLs under Wine when
# given); the table gives each harness's median MB/s, its ratio to GMime's
# parse of the same round, and after/before of the same round, all as
# medians over the rounds.
#
#   bench/paired.sh [--rounds N] [--pin CPU] BEFORE.so AFTER.so [BEFORE.dll AFTER.dll]
#
# --pin runs everything on that processor (taskset), away from the
# scheduler's moves between cores.
#
# Run bench/compare.sh once first: it builds the harnesses and the corpus.
set -euo pipefail
ROUNDS=5
PIN=()
while [ $# -gt 0 ]; do
    case $1 in
        --rounds) ROUNDS=$2; shift 2 ;;
        --pin) PIN=(taskset -c "$2"); shift 2 ;;
        *) break ;;
    esac
done
[ $# = 2 ] || [ $# = 4 ] || { sed -n 11p "$0" >&2; exit 2; }
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/build/bench
LARGE=$ROOT/bench/corpus/large-50MB.txt
for f in "$OUT/recipline_bench" "$OUT/gmime_bench" "$OUT/flex_floor_bench" "$LARGE"; do
    [ -e "$f" ] || { echo "missing $f: run bench/compare.sh first" >&2; exit 1; }
done
BEFORE=$(realpath "$1") AFTER=$(realpath "$2")
if [ $# = 4 ]; then
    BEFORE_DLL=$(realpath "$3") AFTER_DLL=$(realpath "$4")
    export WINEPREFIX=$OUT/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wine "$OUT/recipline_bench.exe" >/dev/null 2>&1 || true  # lays the prefix out before any timing
fi
RAW=$(mktemp)
trap 'rm -f "$RAW"' EXIT
# One BENCH line, tagged with the round and which module ran.
run() {
    local round=$1 which=$2
    shift 2
    "${PIN[@]}" "$@" | tr -d '\r' | awk -v r="$round" -v w="$which" '/^BENCH /{ print r, w, $2, $3, $6 }' >> "$RAW"
}
for ((r = 1; r <= ROUNDS; r++)); do
    run "$r" peer "$OUT/gmime_bench" "$LARGE"
    run "$r" peer "$OUT/flex_floor_bench" "$LARGE"
    for mode in parse parse+read quote; do
        run "$r" before "$OUT/recipline_bench" --lib "$BEFORE" "$mode" "$LARGE"
        run "$r" after "$OUT/recipline_bench" --lib "$AFTER" "$mode" "$LARGE"
    done
    if [ -n "${BEFORE_DLL:-}" ]; then
        for mode in parse parse+read; do
            run "$r" before wine "$OUT/recipline_bench.exe" --lib "Z:$BEFORE_DLL" "$mode" "Z:$LARGE"
            run "$r" after wine "$OUT/recipline_bench.exe" --lib "Z:$AFTER_DLL" "$mode" "Z:$LARGE"
        done
    fi
done
python3 - "$RAW" <<'PY'
import collections, statistics, sys
mbs = collections.defaultdict(dict)  # (harness, which) -> round -> MB/s
for line in open(sys.argv[1]):
    r, which, name, size, secs = line.split()
    mbs[(name, which)][r] = int(size) / float(secs) / 1e6
gmime = mbs[("gmime", "peer")]
med = lambda xs: statistics.median(xs) if xs else float("nan")
print("| harness | before MB/s | after MB/s | after / before | before x GMime | after x GMime |")
print("|---|---:|---:|---:|---:|---:|")
for peer in ("gmime", "flex-floor"):
    runs = mbs[(peer, "peer")]
    print("| %s | %.1f | | | | %.2f |" % (peer, med(list(runs.values())),
                                          med([runs[r] / gmime[r] for r in runs if r in gmime])))
for name in sorted({n for n, w in mbs if w != "peer"}):
    b, a = mbs[(name, "before")], mbs[(name, "after")]
    rounds = sorted(set(a) & set(b) & set(gmime))
    print("| %s | %.1f | %.1f | %.2f | %.2f | %.2f |" % (
        name, med(list(b.values())), med(list(a.values())), med([a[r] / b[r] for r in rounds]),
        med([b[r] / gmime[r] for r in rounds]), med([a[r] / gmime[r] for r in rounds])))
PY
