#!/usr/bin/env bash
# mail_compare.sh: decoded display names against the peers. gen_mail.py
# writes an mbox whose From, To and Cc fields hold encoded words in every
# charset recipline decodes, from known names, after the encoded-word cases
# of the peers' own test suites (mail/peer_cases.json); recipline (headers
# --mbox --json), Python's email.headerregistry and GMime
# (internet_address_list_parse) each decode it, and mail_agreement.py
# counts the names each got right. Then each reads one larger generated
# mailbox, timed with /usr/bin/time -v.
#
#   bench/mail_compare.sh [--messages N] [--megabytes M] [--cli PATH] [--lib PATH]
#     --messages N   messages of the agreement mbox (2000)
#     --megabytes M  size of the timing mbox (100)
#     --cli PATH     the command (build/native/recipline)
#     --lib PATH     the module it loads (default: the one beside it)
# GMime comes from 'scripts/setup.sh bench'. Files go to build/bench/mail/.
set -euo pipefail

BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
OUT=$ROOT/build/bench/mail
MESSAGES=2000
MEGABYTES=100
CLI=$ROOT/build/native/recipline
LIB=""
while [ $# -gt 0 ]; do
    case $1 in
        --messages) MESSAGES=$2; shift 2 ;;
        --megabytes) MEGABYTES=$2; shift 2 ;;
        --cli) CLI=$(realpath "$2"); shift 2 ;;
        --lib) LIB=$(realpath "$2"); shift 2 ;;
        -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
say() { echo "== $*" >&2; }
mkdir -p "$OUT"
pkg-config --exists gmime-3.0 || { echo "GMime is missing: scripts/setup.sh bench" >&2; exit 1; }
[ -x "$CLI" ] || { echo "no command at $CLI (cmake --build build/native --target recipline_cli)" >&2; exit 1; }
[ -n "$LIB" ] && export RECIPLINE_MODULE=$LIB

gcc -O2 -o "$OUT/names_gmime" "$BENCH_DIR/harness/names_gmime.c" $(pkg-config --cflags --libs gmime-3.0)

say "agreement mbox: $MESSAGES messages"
python3 "$BENCH_DIR/gen_mail.py" --messages "$MESSAGES" "$OUT/agree.mbox" "$OUT/agree.expected"
"$CLI" headers --mbox --json --quiet --fields from,to,cc "$OUT/agree.mbox" >"$OUT/agree.recipline" 2>"$OUT/agree.recipline.err"
python3 "$BENCH_DIR/harness/names_python.py" "$OUT/agree.mbox" >"$OUT/agree.python" 2>/dev/null
"$OUT/names_gmime" "$OUT/agree.mbox" >"$OUT/agree.gmime" 2>/dev/null

TIMING=$OUT/timing-${MEGABYTES}MB.mbox
[ -f "$TIMING" ] || python3 "$BENCH_DIR/gen_mail.py" --megabytes "$MEGABYTES" "$TIMING"
timed() {  # name, command...
    local name=$1; shift
    /usr/bin/time -v -o "$OUT/time-$name.txt" "$@" >/dev/null 2>"$OUT/err-$name.txt" || true
    local wall rss
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$OUT/time-$name.txt")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$OUT/time-$name.txt")
    echo "| $name | $wall | $((rss / 1024)) MB |"
}
{
    echo "## Decoded display names, $(date -u +'%Y-%m-%d %H:%M UTC')"
    echo
    echo "Agreement mbox: $MESSAGES generated messages (seed 14) after $(python3 -c "import json;print(len(json.load(open('$BENCH_DIR/mail/peer_cases.json'))['cases']))") peer cases;" \
        "names counted: recipients with an encoded display name. Peers: $(python3 --version 2>&1), GMime $(pkg-config --modversion gmime-3.0)."
    echo
    python3 "$BENCH_DIR/mail_agreement.py" "$OUT/agree.expected" recipline="$OUT/agree.recipline" \
        python="$OUT/agree.python" gmime="$OUT/agree.gmime"
    echo
    echo "Timing mbox: $(stat -c %s "$TIMING") bytes, $(grep -c '^From ' "$TIMING") messages"
    echo
    echo "| parser | wall time | peak RSS |"
    echo "|---|---:|---:|"
    timed recipline "$CLI" headers --mbox --json --quiet --fields from,to,cc "$TIMING"
    timed python python3 "$BENCH_DIR/harness/names_python.py" "$TIMING"
    timed gmime "$OUT/names_gmime" "$TIMING"
} | tee "$OUT/results.md"
