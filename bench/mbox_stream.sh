#!/usr/bin/env bash
# mbox_stream.sh: recipline headers --mbox over a generated mailbox of at
# least 1 GB in a temporary folder, with its time and peak memory
# (/usr/bin/time -v): memory should stay that of one message's header,
# whatever the file's size. The mailbox is removed afterwards.
#
#   bench/mbox_stream.sh [--megabytes M] [--cli PATH]... [--lib PATH] [--shapes LIST]
#     --megabytes M  size of the mailbox (1100)
#     --cli PATH     the command (build/native/recipline); repeated, each
#                    command is run over the same mailbox, one after another
#     --lib PATH     the module it loads (default: the one beside it)
#     --shapes LIST  of plain, gzip, maildir (plain): the same mailbox as
#                    an mbox, gzip-compressed (gzip -6), and split into a
#                    maildir folder of one file per message in cur/ (which
#                    takes about 4 KB of disk a message)
set -euo pipefail

BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
MEGABYTES=1100
CLIS=()
SHAPES=plain
while [ $# -gt 0 ]; do
    case $1 in
        --megabytes) MEGABYTES=$2; shift 2 ;;
        --cli) CLIS+=("$(realpath "$2")"); shift 2 ;;
        --lib) export RECIPLINE_MODULE=$(realpath "$2"); shift 2 ;;
        --shapes) SHAPES=$2; shift 2 ;;
        -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[ ${#CLIS[@]} -gt 0 ] || CLIS=("$ROOT/build/native/recipline")
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
python3 "$BENCH_DIR/gen_mail.py" --megabytes "$MEGABYTES" "$TMP/big.mbox"
echo "mailbox: $(stat -c %s "$TMP/big.mbox") bytes, $(grep -c '^From ' "$TMP/big.mbox") messages"

# One run: its output lines, wall and user time, peak memory.
measure() {
    local label=$1
    shift
    local status=0
    /usr/bin/time -v -o "$TMP/time.txt" "$@" >"$TMP/out" 2>"$TMP/err" || status=$?
    echo "$label: exit status $status, $(wc -l <"$TMP/out") lines out," \
        "wall $(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$TMP/time.txt")," \
        "user $(sed -n 's/.*User time (seconds): //p' "$TMP/time.txt") s," \
        "peak RSS $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$TMP/time.txt") KB," \
        "notes on standard error: $(wc -l <"$TMP/err")"
}

IFS=, read -r -a shapes <<<"$SHAPES"
for shape in "${shapes[@]}"; do
    case $shape in
        plain) input=$TMP/big.mbox ;;
        gzip)
            gzip -6 -c "$TMP/big.mbox" >"$TMP/big.mbox.gz"
            echo "gzip: $(stat -c %s "$TMP/big.mbox.gz") bytes"
            input=$TMP/big.mbox.gz ;;
        maildir)
            python3 - "$TMP/big.mbox" "$TMP/maildir" <<'EOF'
import os, sys
mbox, folder = sys.argv[1:]
for sub in ("cur", "new", "tmp"):
    os.makedirs(os.path.join(folder, sub))
n, out, previous_empty = 0, None, True
with open(mbox, "rb") as f:
    for line in f:
        if previous_empty and line.startswith(b"From "):
            if out:
                out.close()
            n += 1
            out = open(os.path.join(folder, "cur", "%010d.M%dP1.bench:2,S" % (1700000000 + n, n)), "wb")
        elif out:
            out.write(line)
        previous_empty = line in (b"\n", b"\r\n")
if out:
    out.close()
print("maildir: %d files" % n)
EOF
            input=$TMP/maildir ;;
        *) echo "unknown shape $shape" >&2; exit 2 ;;
    esac
    for cli in "${CLIS[@]}"; do
        for mode in table json; do
            args=(headers --mbox --quiet)
            [ $mode = json ] && args+=(--json)
            measure "$shape, $mode, $cli" "$cli" "${args[@]}" "$input"
        done
    done
    [ "$shape" = maildir ] && rm -rf "$TMP/maildir"
    [ "$shape" = gzip ] && rm -f "$TMP/big.mbox.gz"
done
