#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer for a chosen time:
#   fuzz/run.sh TARGET SECONDS [--merge]
# TARGET is parse, fastpath, unquote, quote, roundtrip, encoded, headers or json. The clang build lives in
# build/fuzz (RECIPLINE_FUZZ_BUILD to change it) and is brought up to date
# first. New inputs go to build/fuzz/corpus/TARGET, crashes and broken
# checks to fuzz/findings/TARGET/ (not committed). With --merge, inputs that
# add coverage are merged into the seed corpus fuzz/corpus/TARGET afterwards.
# The exit status is libFuzzer's: non-zero when it found something.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: fuzz/run.sh TARGET SECONDS [--merge]}
seconds=${2:?usage: fuzz/run.sh TARGET SECONDS [--merge]}
merge=${3:-}
build=${RECIPLINE_FUZZ_BUILD:-build/fuzz}
jobs=${RECIPLINE_FUZZ_JOBS:-2}

case "$target" in parse | fastpath | unquote | quote | roundtrip | encoded | headers | json) ;; *) echo "fuzz/run.sh: unknown target $target" >&2; exit 2 ;; esac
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
# RECIPLINE_FUZZ_WORKERS > 1 runs that many fuzzing processes (libFuzzer's
# -fork) sharing the corpus; the CPU time below counts them all.
fork=()
[ "${RECIPLINE_FUZZ_WORKERS:-1}" -gt 1 ] && fork=(-fork="$RECIPLINE_FUZZ_WORKERS" -ignore_crashes=0)
findings="fuzz/findings/$target"
mkdir -p "$work" "$findings"

# Standard output is closed (-close_fd_mask=1): the parser reports syntax
# errors there. Standard error stays open; the targets check that the
# library never writes to it.
start=$(date +%s)
status=0
/usr/bin/time -f "%U %S" -o "$build/time-$target.txt" \
    nice -n 10 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -close_fd_mask=1 -print_final_stats=1 "${fork[@]}" -artifact_prefix="$findings/" "$work" "${seeds[@]}" \
    >"$build/run-$target.log" 2>&1 || status=$?
wall=$(($(date +%s) - start))
cpu=$(awk '{printf "%.0f", $1 + $2}' "$build/time-$target.txt" 2>/dev/null || echo "?")
grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$build/run-$target.log" | tr '\n' ' ' || true
echo
if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|check failed|Test unit written|SUMMARY|the library wrote' "$build/run-$target.log" | head -20 >&2
fi

if [ "$merge" = "--merge" ] && [ "$status" -eq 0 ]; then
    nice "$build/fuzz/fuzz_$target" -merge=1 -close_fd_mask=1 "fuzz/corpus/$target" "$work" \
        >"$build/merge-$target.log" 2>&1 || status=$?
fi
echo "fuzz $target: ${wall}s wall, ${cpu} CPU-s, exit $status, findings in $findings/"
exit $status
