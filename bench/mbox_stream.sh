#!/usr/bin/env bash
# mbox_stream.sh: recipline headers --mbox over a generated mailbox of at
# least 1 GB in a temporary folder, with its time and peak memory
# (/usr/bin/time -v): memory should stay that of one message's header,
# whatever the file's size. The mailbox is removed afterwards.
#
#   bench/mbox_stream.sh [--megabytes M] [--cli PATH] [--lib PATH]
#     --megabytes M  size of the mailbox (1100)
#     --cli PATH     the command (build/native/recipline)
#     --lib PATH     the module it loads (default: the one beside it)
set -euo pipefail

BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
MEGABYTES=1100
CLI=$ROOT/build/native/recipline
while [ $# -gt 0 ]; do
    case $1 in
        --megabytes) MEGABYTES=$2; shift 2 ;;
        --cli) CLI=$(realpath "$2"); shift 2 ;;
        --lib) export RECIPLINE_MODULE=$(realpath "$2"); shift 2 ;;
        -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
python3 "$BENCH_DIR/gen_mail.py" --megabytes "$MEGABYTES" "$TMP/big.mbox"
echo "mailbox: $(stat -c %s "$TMP/big.mbox") bytes, $(grep -c '^From ' "$TMP/big.mbox") messages"
for mode in table json; do
    args=(headers --mbox --quiet)
    [ $mode = json ] && args+=(--json)
    /usr/bin/time -v -o "$TMP/time.txt" "$CLI" "${args[@]}" "$TMP/big.mbox" >"$TMP/out" 2>"$TMP/err" || { tail -5 "$TMP/err"; exit 1; }
    echo "$mode: $(wc -l <"$TMP/out") lines out," \
        "wall $(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$TMP/time.txt")," \
        "user $(sed -n 's/.*User time (seconds): //p' "$TMP/time.txt") s," \
        "peak RSS $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$TMP/time.txt") KB," \
        "notes on standard error: $(wc -l <"$TMP/err")"
done
