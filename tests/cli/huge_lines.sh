#!/usr/bin/env bash
# Lines so long that the command runs out of memory: 20, 40, 80 and 200 MB
# of "a@b," (5 to 52 million recipients), each followed by a short line,
# through `parse --output csv`, `format` and `check --json`, in the address space of a
# 32-bit Windows process (2 GB; natively the script limits its own with
# ulimit -v, which Wine cannot run under). Each long line must end in its
# every recipient or in its error record with E_OUTOFMEMORY (the library's
# or the command's own), the short line after it must have its record, and
# the exit status must say which: never an abort.
#   huge_lines.sh COMMAND...
# Each size takes seconds and up to 2 GB, so the script runs only when
# RECIPLINE_HUGE_TESTS=1 is set (tests/README.md has the command); without
# it it ends with 77, which ctest counts as skipped.
set -u
command=("$@")
if [ "${RECIPLINE_HUGE_TESTS:-}" != 1 ]; then
    echo "huge_lines.sh: skipped; set RECIPLINE_HUGE_TESTS=1 to run"
    exit 77
fi
under_wine=0
for part in "${command[@]}"; do
    case $part in wine | */wine) under_wine=1 ;; esac
done
[ $under_wine = 1 ] || ulimit -v 2097152
. "$(dirname "$0")/script_support.sh"

for mb in 20 40 80 200; do
    recipients=$(((mb << 20) / 4))
    { yes 'a@b,' | tr -d '\n' | head -c $((mb << 20)); printf '\nAnn <a@x>\n'; } >"$work/in"

    "${command[@]}" parse --output csv --quiet <"$work/in" >"$work/out" 2>"$work/err"
    status=$?
    # Per line of input: its records, and the error column of the last.
    summary=$(awk -F, 'NR > 1 { n[$1]++; e[$1] = $6 } END { printf "%d %s|%d %s", n[1], e[1], n[2], e[2] }' \
        "$work/out" | tr -d '\r')
    long=${summary%%|*}
    short=${summary#*|}
    case $long in
    "$recipients ") want=0 ;;
    "1 "*E_OUTOFMEMORY*) want=1 ;;
    *) want=x; fail "parse, $mb MB: the long line ended in '$long' ($(head -c 300 "$work/err"))" ;;
    esac
    [ "$short" = "1 " ] || fail "parse, $mb MB: the short line after it ended in '$short'"
    grep -q '^2,0,Ann,SMTP,a@x,' "$work/out" || fail "parse, $mb MB: no record of the short line"
    [ "$want" = x ] || [ $status = "$want" ] || fail "parse, $mb MB: exit status $status, expected $want"
    echo "parse, $mb MB: ${long%% *} record(s), exit status $status"

    "${command[@]}" format --quiet <"$work/in" >"$work/out" 2>"$work/err"
    status=$?
    lengths=$(awk '{ printf "%d ", length($0) }' "$work/out")
    case $lengths in
    "$((recipients * 5 - 2)) 9 ") want=0 ;;
    "0 9 ")
        want=1
        grep -q 'E_OUTOFMEMORY' "$work/err" || fail "format, $mb MB: an empty line without E_OUTOFMEMORY: $(head -c 300 "$work/err")"
        ;;
    *) want=x; fail "format, $mb MB: lines of $lengths bytes ($(head -c 300 "$work/err"))" ;;
    esac
    [ "$want" = x ] || [ $status = "$want" ] || fail "format, $mb MB: exit status $status, expected $want"
    echo "format, $mb MB: lines of $lengths bytes, exit status $status"

    # check holds a line's recipients whole to compare them, so it is the
    # command, not the library, that runs out first at 20 MB.
    "${command[@]}" check --json --quiet <"$work/in" >"$work/out" 2>"$work/err"
    status=$?
    first=$(head -c 200 "$work/out" | head -n 1 | tr -d '\r')
    case $first in
    '{"line":1,"findings":[]}') want=0 ;;
    '{"line":1,"error":"'*E_OUTOFMEMORY*) want=1 ;;
    *) want=x; fail "check, $mb MB: the long line ended in '$first' ($(head -c 300 "$work/err"))" ;;
    esac
    [ "$(sed -n 2p "$work/out" | tr -d '\r')" = '{"line":2,"findings":[]}' ] || fail "check, $mb MB: no record of the short line"
    [ "$want" = x ] || [ $status = "$want" ] || fail "check, $mb MB: exit status $status, expected $want"
    echo "check, $mb MB: $first, exit status $status"
done

finish
