#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer for a chosen time:
#   fuzz/run.sh TARGET SECONDS [--merge] [--max-len BYTES]
# TARGET is parse, fastpath, unquote, quote, roundtrip, encoded, headers, json or field. The clang build lives in
# build/fuzz (RECIPLINE_FUZZ_BUILD to change it) and is brought up to date
# first. New inputs go to build/fuzz/corpus/TARGET, crashes and broken
# checks to fuzz/findings/TARGET/ (not committed). With --merge, inputs that
# add coverage are merged into the seed corpus fuzz/corpus/TARGET afterwards.
# --max-len lets libFuzzer make inputs up to BYTES long from the start
# (its default is 4096, or the longest seed, raised slowly). A dictionary fuzz/TARGET.dict,
# where there is one, is handed to libFuzzer. RECIPLINE_FUZZ_JOBS (2) is
# the build's parallelism and, when above 2, also the number of fuzzing
# processes (libFuzzer's -jobs and -workers), each run for SECONDS.
# The exit status is libFuzzer's: non-zero when it found something.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: fuzz/run.sh TARGET SECONDS [--merge] [--max-len BYTES]"
target=${1:?$usage}
seconds=${2:?$usage}
shift 2
merge=
declare -a extra=()
while [ $# -gt 0 ]; do
    case "$1" in
    --merge) merge=--merge ;;
    --max-len) extra+=("-max_len=${2:?$usage}" -len_control=0); shift ;;
    *) echo "fuzz/run.sh: unknown option $1; $usage" >&2; exit 2 ;;
    esac
    shift
done
build=${RECIPLINE_FUZZ_BUILD:-build/fuzz}
jobs=${RECIPLINE_FUZZ_JOBS:-2}

case "$target" in parse | fastpath | unquote | quote | roundtrip | encoded | headers | json | field) ;; *) echo "fuzz/run.sh: unknown target $target" >&2; exit 2 ;; esac
command -v clang++ >/dev/null || { echo "fuzz/run.sh: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 2; }

mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECIPLINE_FUZZ=ON \
        -DRECIPLINE_SANITIZE=address -DRECIPLINE_TESTS=OFF -DRECIPLINE_BENCH=OFF >"$build/configure.log" 2>&1 ||
        { tail -30 "$build/configure.log" >&2; exit 2; }
fi
nice cmake --build "$build" -j "$jobs" --target "fuzz_$target" >"$build/build-$target.log" 2>&1 ||
    { grep -E 'error' "$build/build-$target.log" | head -30 >&2; exit 2; }

work="$build/corpus/$target"
# fastpath starts from the parse target's inputs too.
seeds=("fuzz/corpus/$target")
[ "$target" = fastpath ] && seeds+=(fuzz/corpus/parse)
findings="fuzz/findings/$target"
mkdir -p "$work" "$findings"
root=$(pwd)
[ -f "fuzz/$target.dict" ] && extra+=("-dict=$root/fuzz/$target.dict")
logs="$build/jobs-$target"
rm -rf "$logs"
mkdir -p "$logs"
if [ "$jobs" -gt 2 ]; then
    # Each process runs for SECONDS and writes its log to fuzz-N.log in
    # the folder it starts in.
    extra+=("-jobs=$jobs" "-workers=$jobs")
fi

# Standard output is closed (-close_fd_mask=1): the parser reports syntax
# errors there. Standard error stays open; the targets check that the
# library never writes to it.
start=$(date +%s)
status=0
(cd "$logs" && /usr/bin/time -f "%U %S" -o "$root/$build/time-$target.txt" \
    nice -n 10 "$root/$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$root/$findings/" ${extra[@]+"${extra[@]}"} \
    "$root/$work" "${seeds[@]/#/$root/}") >"$build/run-$target.log" 2>&1 || status=$?
wall=$(($(date +%s) - start))
cpu=$(awk '{printf "%.0f", $1 + $2}' "$build/time-$target.txt" 2>/dev/null || echo "?")
# The statistics, summed over the processes when there were several (the
# first process copies each one's log into its own as well).
stats=("$build/run-$target.log")
compgen -G "$logs/fuzz-*.log" >/dev/null && stats=("$logs"/fuzz-*.log)
cat "${stats[@]}" |
    awk -F: '/^stat::(number_of_executed_units|new_units_added)/ { sum[$3] += $4 }
             /^stat::peak_rss_mb/ { if ($4 > peak) peak = $4 }
             END { for (k in sum) printf "stat::%s: %d ", k, sum[k]; if (peak) printf "stat::peak_rss_mb: %d", peak }' || true
echo
if [ "$status" -ne 0 ]; then
    cat "$build/run-$target.log" "$logs"/fuzz-*.log 2>/dev/null |
        grep -E 'ERROR|check failed|Test unit written|SUMMARY|the library wrote' | head -20 >&2
fi

if [ "$merge" = "--merge" ] && [ "$status" -eq 0 ]; then
    nice "$build/fuzz/fuzz_$target" -merge=1 -close_fd_mask=1 "fuzz/corpus/$target" "$work" \
        >"$build/merge-$target.log" 2>&1 || status=$?
fi
echo "fuzz $target: ${wall}s wall, ${cpu} CPU-s, exit $status, findings in $findings/"
exit $status
