#!/usr/bin/env bash
# Runs every test suite: the native build, the native build under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threads test under
# ThreadSanitizer, valgrind's memcheck over the host-level test and the
# command, the Windows DLL with its tests under Wine, each fuzz target
# under libFuzzer for a bounded time, the installed and packaged library
# built against as users do, and the WebAssembly build with its npm
# package on node. Ends with one summary line; the exit
# status is non-zero when any suite failed. Suites can be chosen by name:
#   scripts/test.sh native win32
# RECIPLINE_TEST_DATE runs them under a chosen local date and time, in the
# zone TZ names:
#   RECIPLINE_TEST_DATE='2027-12-31 23:59:50' TZ=Asia/Kolkata scripts/test.sh native win32
# The native suite runs whole under libfaketime. Wine's clock does not
# move with libfaketime, so in the other suites it is the logging tests
# that run under the date, on a clock of their own that starts at it
# (tests/log/TestClock.h); the other tests read no date. Under Wine give
# TZ in the runtime's own form (IST-5:30, PST8PDT): the runtime reads
# "Area/City" as UTC with American summer time.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || { echo "test summary: set-up failed"; exit 1; }

jobs=$(nproc 2>/dev/null || echo 2)
declare -a results=()
failed=0

# build_and_test PRESET: configure, build and run ctest for one preset.
# The test presets (CMakePresets.json) hold the rest: timeouts, the
# sanitizers' options, the threads filter, and under Wine one rerun of a
# failed case (Wine's first runs in a new prefix now and then lose a
# process start); the Wine prefix is made by the wine_prefix fixture test.
build_and_test() {
    local preset=$1
    cmake --preset "$preset" >"build/$preset-configure.log" 2>&1 || { tail -30 "build/$preset-configure.log"; return 1; }
    cmake --build --preset "$preset" -j "$jobs" >"build/$preset-build.log" 2>&1 || { grep -E 'error|Error' "build/$preset-build.log" | head -40; return 1; }
    if [ -n "${RECIPLINE_TEST_DATE:-}" ] && [ "$preset" = native ]; then
        # Here the logging tests read the real clock that libfaketime moves.
        faketime "$RECIPLINE_TEST_DATE" env -u RECIPLINE_TEST_DATE ctest --preset "$preset" -j "$jobs"
    else
        ctest --preset "$preset" -j "$jobs"
    fi
}

# The native build's tests, and the formatting of the folders that are
# held to it (scripts/check-format.sh).
suite_native() {
    local ok=0
    build_and_test native || ok=1
    bash scripts/check-format.sh || ok=1
    return $ok
}
suite_asan() { build_and_test asan; }
suite_win32() {
    command -v wine >/dev/null && command -v i686-w64-mingw32-g++-posix >/dev/null || {
        echo "wine or mingw-w64 missing"; return 1; }
    build_and_test win32
}

# Under ThreadSanitizer, the tests whose threads share state: the threads
# suite, the recipients of one block deleted on several threads, the
# diagnostics output setting read by parsing threads, the option file
# written by several threads, and the first log lines of several threads
# at once (binding, verbosity, the clock), and the Python module's threads
# and its workers at interpreter exit. Any race report fails them.
suite_tsan() {
    cmake --preset tsan >build/tsan-configure.log 2>&1 || { tail -30 build/tsan-configure.log; return 1; }
    cmake --build --preset tsan -j "$jobs" --target threads_test model_test diagnostics_core_test log_test log_child recipline_python canonical_address_test >build/tsan-build.log 2>&1 ||
        { grep -E 'error|Error' build/tsan-build.log | head -40; return 1; }
    ctest --preset tsan
}

# memcheck over the host-level test (the module loaded by path) and over
# the command's cases, on the native build. Any error or definite leak
# fails the run. Not ctest's memcheck: that puts valgrind before each
# test's own command, which for the command's cases is bash running
# run_cases.sh, while valgrind must run the command inside it.
suite_valgrind() {
    command -v valgrind >/dev/null || { echo "valgrind missing"; return 1; }
    if [ ! -x build/native/tests/host/host_test ] || [ ! -x build/native/recipline ]; then
        cmake --preset native >build/native-configure.log 2>&1 &&
            cmake --build --preset native -j "$jobs" >build/native-build.log 2>&1 || { tail -30 build/native-build.log; return 1; }
    fi
    local vg=(valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect
              --show-leak-kinds=definite,indirect --suppressions="$PWD/tests/cli/valgrind.supp")
    local ok=0
    (cd build/native && "${vg[@]}" tests/host/host_test --gtest_brief=1) || ok=1
    for cases in tests/cli/*.cases; do
        # The Windows build's own cases do not apply here.
        case $cases in *.windows.cases) continue ;; esac
        bash tests/cli/run_cases.sh "$cases" "${vg[@]}" "$PWD/build/native/recipline" || ok=1
    done
    return $ok
}

# Each fuzz target under libFuzzer for RECIPLINE_FUZZ_SECONDS (60) seconds,
# one at a time; the corpus is replayed by the ordinary suites too.
suite_fuzz() {
    local ok=0
    for target in parse fastpath unquote quote roundtrip encoded headers json field canonical; do
        bash fuzz/run.sh "$target" "${RECIPLINE_FUZZ_SECONDS:-60}" || ok=1
    done
    return $ok
}

# The library as users consume it: both builds installed into staging
# prefixes, the Debian packages, the example built against each (see
# tests/package/README.md). Its tools come from the set-up's package group.
suite_package() {
    bash scripts/setup.sh package docs || return 1
    bash tests/package/run.sh
}

# The WebAssembly build (the wasm preset) and the npm package it makes,
# under node's own test runner (js/test/): the package's API, its tarball
# installed offline, and the command's case files through both the
# native command, built here when missing, and the package; then the
# playground in headless chromium (tests/playground/run.sh), its
# screenshots left in build/web/.
suite_web() {
    bash scripts/setup.sh web || return 1
    if [ ! -x build/native/recipline ]; then
        cmake --preset native >build/native-configure.log 2>&1 &&
            cmake --build --preset native -j "$jobs" --target recipline_cli >build/native-build.log 2>&1 ||
            { tail -30 build/native-build.log; return 1; }
    fi
    cmake --preset wasm >build/wasm-configure.log 2>&1 || { tail -30 build/wasm-configure.log; return 1; }
    cmake --build --preset wasm -j "$jobs" >build/wasm-build.log 2>&1 || { grep -E 'error|Error' build/wasm-build.log | head -40; return 1; }
    local ok=0
    RECIPLINE_COMMAND="$PWD/build/native/recipline" node --test js/test/*.test.mjs || ok=1
    bash tests/playground/run.sh || ok=1
    return $ok
}

mkdir -p build
if [ -n "${RECIPLINE_TEST_DATE:-}" ]; then
    now=$(faketime "$RECIPLINE_TEST_DATE" date) ||
        { echo "test summary: RECIPLINE_TEST_DATE needs libfaketime and a date it reads"; exit 1; }
    echo "test date: $now (TZ=${TZ:-unset})"
fi
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(native asan tsan valgrind win32 fuzz package web)
for suite in "${suites[@]}"; do
    echo "=== suite $suite ==="
    start=$(date +%s)
    if "suite_$suite"; then
        results+=("$suite ok ($(($(date +%s) - start))s)")
    else
        results+=("$suite FAILED")
        failed=1
    fi
done

summary=$(IFS=,; echo "${results[*]}")
echo "test summary: ${summary//,/, }"
exit $failed
