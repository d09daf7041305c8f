#!/usr/bin/env bash
# command_memory.sh: the peak memory of the recipline command (/usr/bin/time
# -v) on the shapes that once grew without bound or cost hundreds of bytes a
# recipient: one message whose header is N lines of "To: a@b" in table form
# and as JSON, one line of "a@b," in every output form of parse, format on
# the same line (what the library's own list takes), and one JSON line of
# recipients through format --from-json. Inputs are written to a temporary
# folder and removed afterwards.
#
#   bench/command_memory.sh [--scale K] [--cli PATH] [--lib PATH]
#     --scale K   size of the inputs in tenths (10: a 100 MB header of
#                 12.5 M fields, a 10 MB line of 2.6 M recipients, a JSON
#                 line of 2 M recipients)
#     --cli PATH  the command (build/native/recipline)
#     --lib PATH  the module it loads (default: the one beside it)
set -euo pipefail

BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
SCALE=10
CLI=$ROOT/build/native/recipline
while [ $# -gt 0 ]; do
    case $1 in
        --scale) SCALE=$2; shift 2 ;;
        --cli) CLI=$(realpath "$2"); shift 2 ;;
        --lib) export RECIPLINE_MODULE=$(realpath "$2"); shift 2 ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
python3 - "$TMP" "$SCALE" <<'PY'
import json, sys
folder, scale = sys.argv[1], int(sys.argv[2])
with open(folder + "/header.eml", "w") as f:
    f.write("To: a@b\n" * (1250000 * scale) + "\nbody\n")
with open(folder + "/line.txt", "w") as f:
    f.write("a@b," * (262144 * scale) + "\n")
with open(folder + "/line.json", "w") as f:
    f.write(json.dumps({"recipients": [{"address": "a@b"}] * (200000 * scale)}, separators=(",", ":")) + "\n")
PY
run() {
    local input=$1
    shift
    /usr/bin/time -v -o "$TMP/time.txt" "$CLI" "$@" <"$input" >/dev/null 2>"$TMP/err" || { tail -5 "$TMP/err"; exit 1; }
    printf '| %s | %s | %s KB | %s |\n' "$*" "$(stat -c %s "$input") bytes" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$TMP/time.txt")" \
        "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$TMP/time.txt")"
}
echo "| command | input | peak RSS | wall |"
echo "|---|---:|---:|---:|"
run "$TMP/header.eml" headers --quiet
run "$TMP/header.eml" headers --quiet --json
for form in table json csv tsv addresses; do run "$TMP/line.txt" parse --quiet --output $form; done
run "$TMP/line.txt" format --quiet
run "$TMP/line.json" format --quiet --from-json
