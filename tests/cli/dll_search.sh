#!/usr/bin/env bash
# The Windows build never loads recipline.dll from the current folder.
#   dll_search.sh COMMAND...
# COMMAND is Wine and the recipline.exe of the build, beside its DLL. The
# program is copied alone into a folder of its own and run from another
# folder that holds a recipline.dll (a copy of the real one, which would
# load and work): it must not be found. Beside the program, or named by
# --module (a relative path is the user's own choice), the DLL loads.
set -u
command=("$@")
exe=${command[$((${#command[@]} - 1))]}
unset "command[$((${#command[@]} - 1))]"
dll=$(dirname "$exe")/recipline.dll
. "$(dirname "$0")/script_support.sh"
mkdir "$work/bin" "$work/cwd"
cp "$exe" "$work/bin/recipline.exe"
cp "$dll" "$work/cwd/recipline.dll"

cd "$work/cwd"
"${command[@]}" "$work/bin/recipline.exe" --version >"$work/out" 2>"$work/err"
status=$?
[ $status = 1 ] || fail "a recipline.dll in the current folder only: exit status $status, expected 1"
grep -q '^library' "$work/out" && fail "the current folder's DLL was loaded: $(cat "$work/out")"
grep -q '^recipline: cannot load the library' "$work/err" || fail "no message: $(head -c 300 "$work/err")"
"${command[@]}" "$work/bin/recipline.exe" parse --output addresses 'a@b' >"$work/out" 2>"$work/err"
[ $? = 1 ] && [ ! -s "$work/out" ] || fail "parse with the current folder's DLL only: $(cat "$work/out")"

# --module with a relative path: the current folder's, as asked.
"${command[@]}" "$work/bin/recipline.exe" --module recipline.dll --version >"$work/out" 2>"$work/err" ||
    fail "--module recipline.dll: exit status $?: $(cat "$work/err")"
grep -qi 'cwd.recipline\.dll' "$work/out" || fail "--module recipline.dll: $(cat "$work/out")"

# Beside the program: found, and the current folder's is not the one used.
cp "$dll" "$work/bin/recipline.dll"
"${command[@]}" "$work/bin/recipline.exe" --version >"$work/out" 2>"$work/err" ||
    fail "the DLL beside the program: exit status $?: $(cat "$work/err")"
grep -qi 'bin.recipline\.dll' "$work/out" || fail "the DLL beside the program: $(cat "$work/out")"

finish
