#!/usr/bin/env bash
# Runs every test suite: the native build, the native build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows DLL with
# its tests under Wine. Ends with one summary line; the exit status is
# non-zero when any suite failed. Suites can be chosen by name:
#   scripts/test.sh native win32
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || { echo "test summary: set-up failed"; exit 1; }

jobs=$(nproc 2>/dev/null || echo 2)
declare -a results=()
failed=0

# build_and_test PRESET: configure, build and run ctest for one preset.
build_and_test() {
    local preset=$1
    cmake --preset "$preset" >"build/$preset-configure.log" 2>&1 || { tail -30 "build/$preset-configure.log"; return 1; }
    cmake --build --preset "$preset" -j "$jobs" >"build/$preset-build.log" 2>&1 || { grep -E 'error|Error' "build/$preset-build.log" | head -40; return 1; }
    if [ "$preset" = win32 ]; then
        # A prefix of the build's own, made once before the tests start in
        # parallel.
        WINEPREFIX="$PWD/build/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
            wineboot -i >/dev/null 2>&1 || true
    fi
    ctest --preset "$preset" -j "$jobs" --timeout 600
}

suite_native() { build_and_test native; }
suite_asan() { ASAN_OPTIONS=detect_leaks=1 build_and_test asan; }
suite_win32() {
    command -v wine >/dev/null && command -v i686-w64-mingw32-g++-posix >/dev/null || {
        echo "wine or mingw-w64 missing"; return 1; }
    build_and_test win32
}

mkdir -p build
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(native asan win32)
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
