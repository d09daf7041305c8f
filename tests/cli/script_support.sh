# Sourced by the command's scripted tests: a scratch folder $work removed
# at exit, fail MESSAGE to count a failure, and finish to print the count
# and end with the status that says whether anything failed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}
finish() {
    echo "${0##*/}: $failed failed"
    [ $failed = 0 ]
}
