#!/usr/bin/env bash
# Tables longer than the command holds at once (4096 rows): `headers` on
# one message of 10,000 To fields and `parse` on a line of 10,000
# recipients print every row, in blocks lined up one at a time; a block
# is lined up by its own cells and those of the blocks before it, never by
# a row still to come.
#   long_tables.sh COMMAND...
set -u
command=("$@")
. "$(dirname "$0")/script_support.sh"

# 10,000 fields of one recipient, the last with a long name.
{
    yes 'To: a@b' | head -n 9999
    echo 'To: A Name Much Longer Than Any Before <z@b>'
    echo
    echo body
} >"$work/long.eml"
"${command[@]}" headers "$work/long.eml" >"$work/out" 2>"$work/err" || fail "headers: exit status $?: $(head -c 300 "$work/err")"
[ "$(wc -l <"$work/out")" = 10002 ] || fail "headers: $(wc -l <"$work/out") lines, expected a title, a heading and 10,000 rows"
[ "$(sed -n 2p "$work/out")" = 'Field  #  Display name  Type  Address' ] ||
    fail "headers: the heading is lined up by a later row: $(sed -n 2p "$work/out")"
[ "$(sed -n 3p "$work/out")" = 'To     0  -             SMTP  a@b' ] || fail "headers: first row $(sed -n 3p "$work/out")"
[ "$(tail -n 1 "$work/out")" = 'To     0  A Name Much Longer Than Any Before  SMTP  z@b' ] ||
    fail "headers: last row $(tail -n 1 "$work/out")"
[ -s "$work/err" ] && fail "headers: standard error: $(head -c 300 "$work/err")"

# One line of 10,000 recipients, a long name last.
{
    yes 'a@b,' | head -n 9999 | tr -d '\n'
    echo 'A Much Longer Name <z@b>'
} >"$work/line"
"${command[@]}" parse <"$work/line" >"$work/out" 2>"$work/err" || fail "parse: exit status $?: $(head -c 300 "$work/err")"
[ "$(wc -l <"$work/out")" = 10001 ] || fail "parse: $(wc -l <"$work/out") lines, expected a heading and 10,000 rows"
[ "$(sed -n 1p "$work/out")" = '#     Display name  Type  Address' ] || fail "parse: heading $(sed -n 1p "$work/out")"
[ "$(sed -n 4096p "$work/out")" = '4094  -             SMTP  a@b' ] || fail "parse: row 4094 $(sed -n 4096p "$work/out")"
[ "$(tail -n 1 "$work/out")" = '9999  A Much Longer Name  SMTP  z@b' ] ||
    fail "parse: last row $(tail -n 1 "$work/out")"

finish
