#!/usr/bin/env bash
# Every benchmark named on the command line answers an option it does not know, and --help,
# with its usage on standard error and exit code 2, and leaves nothing behind: no file or
# folder in the folder it runs in or in the temporary folder, started without a runtime folder
# (XDG_RUNTIME_DIR), of which it says nothing either.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
for bench in "$@"; do
    name=$(basename "$bench")
    for option in --no-such-option --help; do
        rm -rf "${work:?}"/*
        mkdir "$work/here" "$work/tmp"
        (cd "$work/here" && env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$bench" "$option" >"$work/out" 2>"$work/err")
        code=$?
        [ "$code" -eq 2 ] || fail "$name $option: exit code $code, not 2"
        head -n 1 "$work/err" | grep -q "^usage: $name " || fail "$name $option: no usage on standard error: $(head -c 300 "$work/err")"
        [ "$(wc -l <"$work/err")" -le 1 ] || fail "$name $option: standard error holds more than its usage: $(head -c 600 "$work/err")"
        [ -s "$work/out" ] && fail "$name $option: standard output: $(head -c 300 "$work/out")"
        [ -z "$(ls -A "$work/here")" ] || fail "$name $option: left in the folder it ran in: $(ls -A "$work/here")"
        [ -z "$(ls -A "$work/tmp")" ] || fail "$name $option: left in the temporary folder: $(ls -A "$work/tmp")"
    done
done
[ $# -gt 0 ] || fail "no benchmark named"
echo "$# benchmarks, $failures failures"
[ "$failures" -eq 0 ]
