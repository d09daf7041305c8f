#!/usr/bin/env bash
# Runs the recipline command as a user would, over a file of cases, and
# compares what it writes and its exit status with what each case expects.
#   run_cases.sh CASES COMMAND...
# COMMAND is the program with anything that must run it (Wine for the
# Windows build). A cases file holds, one directive a line:
#   $ ARGS      a new case: the command's arguments, in shell quoting
#               ($'..' for control bytes)
#   < TEXT      a line of standard input (without any "<" line: none)
#   <|          standard input is what the case before wrote on standard
#               output, as a pipe would hand it on
#   <@ FILE     standard input is the file (beside the cases file), whole
#   > TEXT      a line of the expected standard output, compared whole
#   2> TEXT     a line of the expected standard error; when a case has
#               any, standard error is compared whole
#   2>!         standard error must be empty
#   ? N         the expected exit status (0 unless given)
#   # ...       a comment; blank lines are ignored
# "<e", ">e" and "2>e" take TEXT with printf %b escapes (\xNN, \t, \\;
# \c ends the text without a line end). A bare "<", ">" or "2>" is an empty
# line.
set -u
cases_file=$1
shift
command=("$@")
# Cases run in the cases file's folder, so that they name fixtures by
# relative paths that Wine reads too; relative paths in the command (the
# program, or the program after valgrind's options) are made absolute first.
for i in "${!command[@]}"; do
    case ${command[$i]} in
    /* | -*) ;;
    */*) [ -e "${command[$i]}" ] && command[$i]=$(cd "$(dirname "${command[$i]}")" && pwd)/${command[$i]##*/} ;;
    esac
done
[ -r "$cases_file" ] || { echo "no cases file $cases_file"; exit 1; }
cases_dir=$(cd "$(dirname "$cases_file")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/previous_out"

passed=0
failed=0
case_args=""
case_line=0
have_case=0

start_case() {
    case_args=$1
    case_line=$2
    have_case=1
    : >"$work/stdin"
    : >"$work/want_out"
    : >"$work/want_err"
    has_stdin=0
    check_err=0
    want_status=0
}

# add FILE TEXT ESCAPED: one line to an input or expected file.
add() {
    if [ "$3" = 1 ]; then printf '%b\n' "$2" >>"$1"; else printf '%s\n' "$2" >>"$1"; fi
}

show() {
    echo "--- $1"
    if [ -s "$2" ]; then sed -n 'l 0' "$2" | sed 's/^/    /'; else echo "    (nothing)"; fi
}

finish_case() {
    [ $have_case = 1 ] || return 0
    have_case=0
    local argv
    eval "argv=($case_args)"
    local stdin=/dev/null
    [ $has_stdin = 1 ] && stdin="$work/stdin"
    (cd "$cases_dir" && "${command[@]}" "${argv[@]}" <"$stdin" >"$work/out" 2>"$work/err")
    local status=$?
    cp "$work/out" "$work/previous_out"
    local ok=1
    cmp -s "$work/out" "$work/want_out" || ok=0
    [ $check_err = 1 ] && ! cmp -s "$work/err" "$work/want_err" && ok=0
    [ $status = "$want_status" ] || ok=0
    if [ $ok = 1 ]; then
        passed=$((passed + 1))
        return
    fi
    failed=$((failed + 1))
    echo "FAIL ${cases_file##*/}:$case_line: recipline $case_args"
    echo "--- exit status $status, expected $want_status"
    show "standard output" "$work/out"
    show "expected standard output" "$work/want_out"
    show "standard error" "$work/err"
    [ $check_err = 1 ] && show "expected standard error" "$work/want_err"
    echo
}

number=0
while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    case $line in
    '$') finish_case; start_case "" $number ;;
    '$ '*) finish_case; start_case "${line#\$ }" $number ;;
    '<') has_stdin=1; add "$work/stdin" "" 0 ;;
    '<|') has_stdin=1; cat "$work/previous_out" >>"$work/stdin" ;;
    '<@ '*) has_stdin=1; cat "$cases_dir/${line#<@ }" >>"$work/stdin" ;;
    '< '*) has_stdin=1; add "$work/stdin" "${line#< }" 0 ;;
    '<e '*) has_stdin=1; add "$work/stdin" "${line#<e }" 1 ;;
    '>') add "$work/want_out" "" 0 ;;
    '> '*) add "$work/want_out" "${line#> }" 0 ;;
    '>e '*) add "$work/want_out" "${line#>e }" 1 ;;
    '2>') check_err=1; add "$work/want_err" "" 0 ;;
    '2> '*) check_err=1; add "$work/want_err" "${line#2> }" 0 ;;
    '2>e '*) check_err=1; add "$work/want_err" "${line#2>e }" 1 ;;
    '2>!') check_err=1 ;;
    '? '*) want_status=${line#? } ;;
    '#'* | '') ;;
    *) echo "${cases_file##*/}:$number: not a directive: $line"; failed=$((failed + 1)) ;;
    esac
done <"$cases_file"
finish_case

echo "${cases_file##*/}: $passed passed, $failed failed"
[ $failed = 0 ] && [ $passed -gt 0 ]
