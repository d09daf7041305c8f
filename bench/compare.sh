#!/usr/bin/env bash
# compare.sh: builds every harness, runs them interleaved for several rounds
# over the same corpus and prints one table (Markdown) of the results.
#
#   bench/compare.sh [options]
#     --rounds N        rounds over the large corpus (default 5)
#     --side-rounds N   of these, rounds that also run Format, Quote and the
#                       Windows build (default 3)
#     --megabytes M     size of the large corpus (default 50)
#     --small-lines N   lines of the small corpus used by callgrind (default 10000)
#     --growth "N..."   recipient counts of the cost-growth line
#                       (default "1000 10000 100000 1000000"; "" skips it)
#     --budget S        seconds after which in-order GetAt stops per N (default 30)
#     --lib PATH        native module (default build/native/librecipline.so)
#     --dll PATH        Windows module (default build/win32/recipline.dll)
#     --no-callgrind, --no-wine, --no-peers (recipline alone), --no-format
#
# Every round runs the parses over two corpora: the mixed one (Internet mail
# with the other systems' forms) and one of plain Internet forms, where
# recipline, GMime and Dovecot's lib-mail must count the same recipients
# (checked; a difference is printed and fails the run).
#
# Raw result lines are kept in build/bench/results/; the corpora are written
# once to bench/corpus/ and reused while their size stays the same.
set -euo pipefail

BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$BENCH_DIR/.." && pwd)
OUT=$ROOT/build/bench
ROUNDS=5
SIDE_ROUNDS=3
MEGABYTES=50
SMALL_LINES=10000
GROWTH="1000 10000 100000 1000000"
BUDGET=30
LIB=$ROOT/build/native/librecipline.so
DLL=$ROOT/build/win32/recipline.dll
CALLGRIND=1 WINE=1 PEERS=1 FORMAT=1

while [ $# -gt 0 ]; do
    case $1 in
        --rounds) ROUNDS=$2; shift 2 ;;
        --side-rounds) SIDE_ROUNDS=$2; shift 2 ;;
        --megabytes) MEGABYTES=$2; shift 2 ;;
        --small-lines) SMALL_LINES=$2; shift 2 ;;
        --growth) GROWTH=$2; shift 2 ;;
        --budget) BUDGET=$2; shift 2 ;;
        --lib) LIB=$(realpath "$2"); shift 2 ;;
        --dll) DLL=$(realpath "$2"); shift 2 ;;
        --no-callgrind) CALLGRIND=0; shift ;;
        --no-wine) WINE=0; shift ;;
        --no-peers) PEERS=0; shift ;;
        --no-format) FORMAT=0; shift ;;
        -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

say() { echo "== $*" >&2; }
mkdir -p "$OUT" "$OUT/results" "$BENCH_DIR/corpus"

# --- what the peers need ------------------------------------------------------
if [ $PEERS = 1 ]; then
    if ! pkg-config --exists gmime-3.0 2>/dev/null; then
        say "installing libgmime-3.0-dev"
        if [ "$(id -u)" = 0 ]; then
            apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libgmime-3.0-dev >&2
        else
            echo "libgmime-3.0-dev is missing; install it as root (apt-get install libgmime-3.0-dev)" >&2
            exit 1
        fi
    fi
    if [ ! -f /usr/include/dovecot/message-address.h ] || [ ! -f /usr/lib/dovecot/libdovecot.so ]; then
        say "installing dovecot-dev and dovecot-core (lib-mail's headers and libdovecot)"
        if [ "$(id -u)" = 0 ]; then
            apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dovecot-dev dovecot-core >&2
        else
            echo "dovecot-dev is missing; install it as root (apt-get install dovecot-dev dovecot-core)" >&2
            exit 1
        fi
    fi
    if [ ! -f "$BENCH_DIR/node_modules/nodemailer/lib/addressparser/index.js" ]; then
        say "installing nodemailer into bench/node_modules"
        (cd "$BENCH_DIR" && npm ci --no-audit --no-fund >&2)
    fi
fi

# --- the library --------------------------------------------------------------
if [ ! -f "$LIB" ]; then
    say "building the native library"
    (cd "$ROOT" && { [ -f build/native/CMakeCache.txt ] || cmake --preset native >&2; } &&
        cmake --build build/native -j2 --target recipline >&2)
elif [ -n "$(find "$ROOT"/{interface,model,parse,quote,format,log,platform} -newer "$LIB" -type f 2>/dev/null | head -1)" ]; then
    say "warning: sources are newer than $LIB (cmake --build build/native --target recipline)"
fi

# --- the harnesses ------------------------------------------------------------
H=$BENCH_DIR/harness
CFLAGS="-O2 -g"
newer() { [ ! -f "$1" ] || [ -n "$(find "${@:2}" -newer "$1" 2>/dev/null)" ]; }
say "building the harnesses in $OUT"
# The harness is a host like any other: the public header and the host kit.
KIT=(-I"$ROOT/hostkit/include" "$ROOT/hostkit/HostModule.cpp")
if newer "$OUT/recipline_bench" "$H/recipline_bench.cpp" "$H/corpus.h" "$ROOT/interface/recipline.h" "$ROOT/hostkit"; then
    g++ $CFLAGS -std=c++17 -I"$H" -I"$ROOT/interface" "${KIT[@]}" -o "$OUT/recipline_bench" "$H/recipline_bench.cpp" -ldl
fi
if [ $PEERS = 1 ]; then
    if newer "$OUT/gmime_bench" "$H/gmime_bench.c" "$H/corpus.h"; then
        gcc $CFLAGS -o "$OUT/gmime_bench" "$H/gmime_bench.c" $(pkg-config --cflags --libs gmime-3.0)
    fi
    if newer "$OUT/dovecot_bench" "$H/dovecot_bench.c" "$H/corpus.h"; then
        gcc $CFLAGS -include /usr/include/dovecot/config.h -I/usr/include/dovecot -o "$OUT/dovecot_bench" \
            "$H/dovecot_bench.c" -L/usr/lib/dovecot -ldovecot -Wl,-rpath,/usr/lib/dovecot
    fi
    if newer "$OUT/memchr_bench" "$H/memchr_bench.c" "$H/corpus.h"; then
        gcc $CFLAGS -o "$OUT/memchr_bench" "$H/memchr_bench.c"
    fi
    if newer "$OUT/flex_floor_bench" "$H/flex_floor.l" "$H/flex_floor_bench.cpp" "$H/corpus.h"; then
        flex -o "$OUT/flex_floor.cc" "$H/flex_floor.l"
        g++ $CFLAGS -std=c++17 -I"$H" -o "$OUT/flex_floor_bench" "$H/flex_floor_bench.cpp" "$OUT/flex_floor.cc"
    fi
fi
RUN_WINE=0
if [ $WINE = 1 ] && [ -f "$DLL" ] && command -v wine >/dev/null && command -v i686-w64-mingw32-g++-posix >/dev/null; then
    if newer "$OUT/recipline_bench.exe" "$H/recipline_bench.cpp" "$H/corpus.h" "$ROOT/interface/recipline.h" "$ROOT/hostkit"; then
        i686-w64-mingw32-g++-posix $CFLAGS -std=c++17 -static -static-libgcc -static-libstdc++ \
            -I"$H" -I"$ROOT/interface" "${KIT[@]}" -o "$OUT/recipline_bench.exe" "$H/recipline_bench.cpp"
    fi
    export WINEPREFIX=$OUT/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    RUN_WINE=1
elif [ $WINE = 1 ]; then
    say "no Windows run: $DLL, wine or the mingw -posix compiler is missing"
fi

# --- the corpora --------------------------------------------------------------
SMALL=$BENCH_DIR/corpus/small-$SMALL_LINES.txt
LARGE=$BENCH_DIR/corpus/large-${MEGABYTES}MB.txt
[ -f "$SMALL" ] || python3 "$BENCH_DIR/gen_corpus.py" --lines "$SMALL_LINES" "$SMALL"
PLAIN=$BENCH_DIR/corpus/plain-${MEGABYTES}MB.txt
SMALL_PLAIN=$BENCH_DIR/corpus/small-plain-$SMALL_LINES.txt
[ -f "$LARGE" ] || python3 "$BENCH_DIR/gen_corpus.py" --megabytes "$MEGABYTES" "$LARGE"
[ -f "$PLAIN" ] || python3 "$BENCH_DIR/gen_corpus.py" --plain --megabytes "$MEGABYTES" "$PLAIN"
[ -f "$SMALL_PLAIN" ] || python3 "$BENCH_DIR/gen_corpus.py" --plain --lines "$SMALL_LINES" "$SMALL_PLAIN"

# --- the rounds ---------------------------------------------------------------
STAMP=$(date +%Y%m%d-%H%M%S)
RES=$OUT/results/$STAMP.bench
: > "$RES"
PRES=$OUT/results/$STAMP.plain.bench
: > "$PRES"
RUNS=("$OUT/recipline_bench --lib $LIB parse $LARGE" "$OUT/recipline_bench --lib $LIB parse+read $LARGE")
PLAIN_RUNS=("$OUT/recipline_bench --lib $LIB parse $PLAIN" "$OUT/recipline_bench --lib $LIB parse+read $PLAIN")
if [ $PEERS = 1 ]; then
    PLAIN_RUNS+=("$OUT/gmime_bench $PLAIN" "$OUT/dovecot_bench $PLAIN")
    RUNS+=("$OUT/gmime_bench $LARGE" "$OUT/dovecot_bench $LARGE" "$OUT/flex_floor_bench $LARGE"
        "node $H/addressparser_bench.js $LARGE" "python3 $H/getaddresses_bench.py $LARGE"
        "$OUT/memchr_bench $LARGE")
fi
SIDE=()
if [ $FORMAT = 1 ]; then
    for m in format1 format2 format3 quote; do SIDE+=("$OUT/recipline_bench --lib $LIB $m $LARGE"); done
fi
if [ $RUN_WINE = 1 ]; then
    # Paths as Wine sees them: the Unix root is drive Z:. Standard output
    # (the null device, where the parse's echoed bytes and PARSE ERROR lines
    # go) is buffered as it is natively: the Windows runtime takes NUL for a
    # character device and leaves it unbuffered, which made every echoed
    # byte a write of its own (52 us under Wine).
    SIDE+=("wine $OUT/recipline_bench.exe --stdout-buffer 65536 --lib Z:$DLL parse Z:$LARGE"
        "wine $OUT/recipline_bench.exe --stdout-buffer 65536 --lib Z:$DLL parse+read Z:$LARGE")
    wine "$OUT/recipline_bench.exe" >/dev/null 2>&1 || true  # lays the prefix out before any timing
fi
for ((r = 1; r <= ROUNDS; ++r)); do
    say "round $r of $ROUNDS"
    ALL=("${RUNS[@]}")
    if [ "$r" -le "$SIDE_ROUNDS" ]; then ALL+=("${SIDE[@]}"); fi
    for cmd in "${ALL[@]}"; do
        line=$($cmd 2>>"$OUT/results/$STAMP.stderr" | grep '^BENCH ' || true)
        if [ -n "$line" ]; then echo "$line" | tee -a "$RES" >&2; else say "no result from: $cmd"; fi
    done
    for cmd in "${PLAIN_RUNS[@]}"; do
        line=$($cmd 2>>"$OUT/results/$STAMP.stderr" | grep '^BENCH ' || true)
        if [ -n "$line" ]; then echo "$line" | tee -a "$PRES" >&2; else say "no result from: $cmd"; fi
    done
done
# The plain corpus is where the parsers agree: one count for all of them.
counts=$(awk '{print $2, $5}' "$PRES" | sort -u)
if [ "$(echo "$counts" | awk '{print $2}' | sort -u | wc -l)" -gt 1 ]; then
    say "the parsers count different recipients on the plain corpus:"; echo "$counts" >&2
    COUNT_MISMATCH=1
fi

# --- instructions per byte ----------------------------------------------------
IRF=$OUT/results/$STAMP.ir
: > "$IRF"
if [ $CALLGRIND = 1 ] && command -v valgrind >/dev/null; then
    say "callgrind on the small corpus"
    count_ir() {  # name, command...
        local name=$1; shift
        local log=$OUT/results/$STAMP.callgrind-$name.log line bytes ir errors lines allocs
        local prof=$OUT/results/$STAMP.callgrind-$name.prof
        valgrind --tool=callgrind --collect-atstart=no --toggle-collect=timed_region \
            --callgrind-out-file="$prof" "$@" > "$OUT/results/$STAMP.callgrind-$name.out" 2> "$log" || true
        line=$(grep '^BENCH ' "$OUT/results/$STAMP.callgrind-$name.out" || true)
        ir=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log" | tail -1)
        bytes=$(echo "$line" | awk '{print $3}')
        lines=$(echo "$line" | awk '{print $4}')
        errors=$(echo "$line" | sed -n 's/.* errors=\([0-9]*\).*/\1/p')
        # malloc calls (calloc and realloc with them) over the timed loop
        allocs=$(python3 "$BENCH_DIR/callgrind_calls.py" "$prof" 2>/dev/null |
            awk '{n = 0; for (i = 1; i <= NF; ++i) if ($i !~ /^new=/) { split($i, kv, "="); n += kv[2] } print n}')
        rm -f "$prof"
        if [ -n "$ir" ] && [ -n "$bytes" ]; then
            echo "IR $name $bytes $ir ${errors:-0} ${lines:-0} ${allocs:-0}" | tee -a "$IRF" >&2
        fi
    }
    count_ir recipline-parse "$OUT/recipline_bench" --lib "$LIB" parse "$SMALL"
    count_ir recipline-parse+read "$OUT/recipline_bench" --lib "$LIB" parse+read "$SMALL"
    if [ $PEERS = 1 ]; then
        count_ir gmime "$OUT/gmime_bench" "$SMALL"
        count_ir dovecot "$OUT/dovecot_bench" "$SMALL"
        count_ir flex-floor "$OUT/flex_floor_bench" "$SMALL"
    fi
    count_ir plain:recipline-parse "$OUT/recipline_bench" --lib "$LIB" parse "$SMALL_PLAIN"
    count_ir plain:recipline-parse+read "$OUT/recipline_bench" --lib "$LIB" parse+read "$SMALL_PLAIN"
    if [ $PEERS = 1 ]; then
        count_ir plain:gmime "$OUT/gmime_bench" "$SMALL_PLAIN"
        count_ir plain:dovecot "$OUT/dovecot_bench" "$SMALL_PLAIN"
    fi
fi

# --- cost growth --------------------------------------------------------------
GRF=$OUT/results/$STAMP.growth
: > "$GRF"
if [ -n "$GROWTH" ]; then
    say "cost growth: $GROWTH"
    # shellcheck disable=SC2086
    "$OUT/recipline_bench" --lib "$LIB" --budget "$BUDGET" growth $GROWTH | tee -a "$GRF" >&2
fi

# --- the table ----------------------------------------------------------------
{
    echo "## Results $(date -u +'%Y-%m-%d %H:%M UTC')"
    echo
    echo "Machine: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), $(nproc) CPUs," \
        "$(awk '/MemTotal/ {printf "%.0f GB", $2/1048576}' /proc/meminfo); $(uname -sr);" \
        "commit $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo '?')$(git -C "$ROOT" diff --quiet HEAD 2>/dev/null || echo ' with changes in the work tree')"
    echo "Module: $LIB, built $(date -u -r "$LIB" +'%Y-%m-%d %H:%M UTC')$([ $RUN_WINE = 1 ] && echo "; $DLL, built $(date -u -r "$DLL" +'%Y-%m-%d %H:%M UTC')")"
    echo "Large corpus: $(wc -l < "$LARGE") lines, $(stat -c %s "$LARGE") bytes; small corpus: $(wc -l < "$SMALL") lines;" \
        "$ROUNDS rounds"
    echo "Plain corpus: $(wc -l < "$PLAIN") lines, $(stat -c %s "$PLAIN") bytes"
    echo "Peers: GMime $(pkg-config --modversion gmime-3.0 2>/dev/null || echo '?')," \
        "Dovecot lib-mail $(dpkg-query -W -f='${Version}' dovecot-dev 2>/dev/null || echo '?'), nodemailer" \
        "$(node -p "require('$BENCH_DIR/node_modules/nodemailer/package.json').version" 2>/dev/null || echo '?')" \
        "on node $(node --version 2>/dev/null || echo '?'), $(python3 --version 2>&1), $(flex --version)"
    echo
    python3 "$BENCH_DIR/summarize.py" "$RES" --plain "$PRES" --callgrind "$IRF" --growth "$GRF"
} | tee "$OUT/results/$STAMP.md"
[ -z "${COUNT_MISMATCH:-}" ] || { say "recipient counts differ on the plain corpus (above)"; exit 1; }
say "raw results and this table: $OUT/results/$STAMP.*"
