#!/bin/bash
# paired.sh: two builds of the library timed in the same rounds, so that a
# before/after figure holds when the machine's speed drifts (a shared
# machine's does, by a third from minute to minute). Each round runs
# GMime's parse, Dovecot lib-mail's parse and the bare flex scanner, then
# every mode with the module before and the module after in turn (and the
# two DLLs under Wine when given), then GMime, Dovecot and both modules'
# parses over the corpus of plain Internet forms (rows "plain:..."); the
# table gives each harness's median MB/s, its ratios to GMime's and to
# Dovecot's parse of the same round and corpus, and after/before of the same
# round, all as medians over the rounds.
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
PLAIN=$ROOT/bench/corpus/plain-50MB.txt
for f in "$OUT/recipline_bench" "$OUT/gmime_bench" "$OUT/dovecot_bench" "$OUT/flex_floor_bench" "$LARGE" "$PLAIN"; do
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
# One BENCH line, tagged with the round and which module ran (and the
# corpus, as a prefix of the name, when it is the plain one).
run() {
    local round=$1 which=$2 prefix=""
    shift 2
    case "${*: -1}" in *plain-*) prefix=plain: ;; esac
    "${PIN[@]}" "$@" | tr -d '\r' |
        awk -v r="$round" -v w="$which" -v p="$prefix" '/^BENCH /{ print r, w, p $2, $3, $6 }' >> "$RAW"
}
for ((r = 1; r <= ROUNDS; r++)); do
    run "$r" peer "$OUT/gmime_bench" "$LARGE"
    run "$r" peer "$OUT/dovecot_bench" "$LARGE"
    run "$r" peer "$OUT/flex_floor_bench" "$LARGE"
    for mode in parse parse+read quote; do
        run "$r" before "$OUT/recipline_bench" --lib "$BEFORE" "$mode" "$LARGE"
        run "$r" after "$OUT/recipline_bench" --lib "$AFTER" "$mode" "$LARGE"
    done
    if [ -n "${BEFORE_DLL:-}" ]; then
        for mode in parse parse+read; do
            # Standard output buffered as natively (compare.sh says why).
            run "$r" before wine "$OUT/recipline_bench.exe" --stdout-buffer 65536 --lib "Z:$BEFORE_DLL" "$mode" "Z:$LARGE"
            run "$r" after wine "$OUT/recipline_bench.exe" --stdout-buffer 65536 --lib "Z:$AFTER_DLL" "$mode" "Z:$LARGE"
        done
    fi
    run "$r" peer "$OUT/gmime_bench" "$PLAIN"
    run "$r" peer "$OUT/dovecot_bench" "$PLAIN"
    for mode in parse parse+read; do
        run "$r" before "$OUT/recipline_bench" --lib "$BEFORE" "$mode" "$PLAIN"
        run "$r" after "$OUT/recipline_bench" --lib "$AFTER" "$mode" "$PLAIN"
    done
done
python3 - "$RAW" <<'PY'
import collections, statistics, sys
mbs = collections.defaultdict(dict)  # (harness, which) -> round -> MB/s
for line in open(sys.argv[1]):
    r, which, name, size, secs = line.split()
    mbs[(name, which)][r] = int(size) / float(secs) / 1e6
med = lambda xs: statistics.median(xs) if xs else float("nan")
def peers(name):  # GMime's and Dovecot's rounds over the same corpus
    p = "plain:" if name.startswith("plain:") else ""
    return mbs[(p + "gmime", "peer")], mbs[(p + "dovecot", "peer")]
print("| harness | before MB/s | after MB/s | after / before | before x GMime | after x GMime "
      "| before x Dovecot | after x Dovecot |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
for peer in ("gmime", "dovecot", "flex-floor", "plain:gmime", "plain:dovecot"):
    runs = mbs[(peer, "peer")]
    g, d = peers(peer)
    print("| %s | %.1f | | | | %.2f | | %.2f |" % (peer, med(list(runs.values())),
          med([runs[r] / g[r] for r in runs if r in g]), med([runs[r] / d[r] for r in runs if r in d])))
for name in sorted({n for n, w in mbs if w != "peer"}):
    b, a = mbs[(name, "before")], mbs[(name, "after")]
    g, d = peers(name)
    rounds = sorted(set(a) & set(b) & set(g) & set(d))
    print("| %s | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f |" % (
        name, med(list(b.values())), med(list(a.values())), med([a[r] / b[r] for r in rounds]),
        med([b[r] / g[r] for r in rounds]), med([a[r] / g[r] for r in rounds]),
        med([b[r] / d[r] for r in rounds]), med([a[r] / d[r] for r in rounds])))
PY
