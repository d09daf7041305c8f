#!/usr/bin/env bash
# The main job: installs what is missing, builds the native library with the
# recipline command, the mail library and the Python module beside it (all that the README's
# later steps use: install, Python, the examples; the reference manual too
# where Doxygen is installed), and runs the command.
#   scripts/run.sh                          parses an example line
#   scripts/run.sh 'Ann <ann@host>, bob@host'   parses the lines given
#   scripts/run.sh format --style 1 'Ann <ann@host>, bob@host'
# Arguments that begin with a command or an option are recipline's own
# ('scripts/run.sh --help' lists them); any others are lines to parse.
# Set-up and build messages go to standard error or to build/native-*.log,
# so standard output carries only the command's.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh native >&2  # the native build only: no Windows toolchain or Wine
mkdir -p build
cmake --preset native >build/native-configure.log 2>&1 || {
    tail -30 build/native-configure.log >&2
    exit 1
}
# The command's shell completion scripts are made with it, as cmake
# --install wants them. The module's target exists when Python's headers
# and pybind11 were found (the native set-up installs both); the manual is
# built when Doxygen was (scripts/setup.sh docs), and cmake --install then
# wants it.
targets=(recipline_cli recipline_mail_library recipline_completions)
grep -q '^recipline_python:' build/native/Makefile 2>/dev/null && targets+=(recipline_python)
grep -q '^RECIPLINE_DOCS:BOOL=ON$' build/native/CMakeCache.txt 2>/dev/null && targets+=(docs)
cmake --build --preset native -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" >build/native-build.log 2>&1 || {
    grep -E 'error|Error' build/native-build.log | head -40 >&2
    exit 1
}
# The commands are those the command's own help lists, and help.
commands=$(build/native/recipline --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\)  .*/\1/p')
case "${1-}" in
"") [ $# -gt 0 ] || set -- parse 'John Smith <jsmith@host>, bob@host' ;;
help | -*) ;;
*) grep -qxF -- "$1" <<<"$commands" || set -- parse "$@" ;;
esac
exec build/native/recipline "$@"
