#!/usr/bin/env bash
# What the recipline command does with its standard streams beyond what a
# cases file can say: a full disk, a reader that goes away, and --version.
#   streams.sh COMMAND...
# COMMAND is the program with anything that must run it (Wine for the
# Windows build).
set -u
command=("$@")
. "$(dirname "$0")/script_support.sh"

# A full disk: a message naming the reason, and status 3, for a short
# output (written at the end) and for a long one (written as it goes).
for lines in 1 20000; do
    yes 'Ann <a@x>, bob@y' | head -n $lines >"$work/in"
    "${command[@]}" parse --json <"$work/in" >/dev/full 2>"$work/err"
    status=$?
    [ $status = 3 ] || fail "$lines lines to /dev/full: exit status $status, expected 3"
    grep -q '^recipline: cannot write to standard output: ' "$work/err" ||
        fail "$lines lines to /dev/full: no message: $(head -c 300 "$work/err")"
done

# The reader of a pipe goes away (| head): the command ends at once and
# quietly, by SIGPIPE or, where there is none, with status 0.
yes 'Ann <a@x>, bob@y' | head -n 200000 >"$work/in"
first=$("${command[@]}" parse --json <"$work/in" 2>"$work/err" | head -n 1)
[ "$first" = '{"line":1,"recipients":[{"display_name":"Ann","address_type":"SMTP","address":"a@x"},{"address_type":"SMTP","address":"bob@y"}]}' ] ||
    fail "| head: first line $first"
[ -s "$work/err" ] && fail "| head: standard error: $(head -c 300 "$work/err")"
set -o pipefail
"${command[@]}" check --output addresses <"$work/in" 2>"$work/err" | head -n 0
status=$?
set +o pipefail
case $status in 0 | 141) ;; *) fail "| head -n 0: exit status $status" ;; esac

# --version: the command's version, the library's with its path, and where
# the script checks come from.
"${command[@]}" --version >"$work/out" 2>"$work/err" || fail "--version: exit status $?"
sed -n 1p "$work/out" | grep -Eq '^recipline [0-9]+\.[0-9]+' || fail "--version: first line $(sed -n 1p "$work/out")"
sed -n 2p "$work/out" | grep -Eq '^library [0-9.]+ .*recipline' || fail "--version: second line $(sed -n 2p "$work/out")"
# The version is the file's own: its name's on Linux, its version resource's
# on Windows; never the build's in its place.
grep -q "carries none" "$work/out" && fail "--version: the library's file gave no version: $(sed -n 2p "$work/out")"
sed -n 3p "$work/out" | grep -q '^script checks: ' || fail "--version: third line $(sed -n 3p "$work/out")"
[ -s "$work/err" ] && fail "--version: standard error: $(cat "$work/err")"
"${command[@]}" -V --module no-such-module >"$work/out" 2>"$work/err"
status=$?
[ $status = 1 ] || fail "-V without a library: exit status $status, expected 1"
grep -q '^recipline: cannot load the library' "$work/err" || fail "-V without a library: $(cat "$work/err")"

finish
