#!/usr/bin/env bash
# The README's two commands, run against stand-ins for cmake, ctest, dpkg-query and the
# programs: the run command builds only what it starts, the test command builds everything.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/fake" "$tmp/build/bin" "$tmp/demo/data" "$tmp/demo/windows"
stub() { printf '#!/bin/sh\n%s\n' "$2" > "$1"; chmod +x "$1"; }
stub "$tmp/fake/cmake" 'echo "cmake $*" >> "$CALLS"'
stub "$tmp/fake/ctest" 'echo "ctest $*" >> "$CALLS"'
stub "$tmp/fake/dpkg-query" "printf 'install ok installed'"
stub "$tmp/build/bin/dkmain" 'echo "dkmain DKR_WINDIR=$DKR_WINDIR" >> "$CALLS"'
: > "$tmp/demo/data/DKR.MDB"

export CALLS=$tmp/calls PATH="$tmp/fake:$PATH" DESKORA_BUILD_DIR=$tmp/build DESKORA_DEMO_DIR=$tmp/demo
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

: > "$CALLS"
bash "$top/scripts/run-dkmain.sh"
builds=$(grep -- '--build' "$CALLS" || true)
[ -n "$builds" ] || fail "run-dkmain.sh built nothing"
while IFS= read -r line; do
    case " $line " in
        *" --target dkmain "*) ;;
        *) fail "run-dkmain.sh builds more than the programs it starts: $line" ;;
    esac
done <<< "$builds"
grep -q "^dkmain DKR_WINDIR=$tmp/demo/windows\$" "$CALLS" || fail "run-dkmain.sh did not start dkmain on the demo"

: > "$CALLS"
bash "$top/scripts/test.sh"
builds=$(grep -- '--build' "$CALLS" || true)
[ "$(printf '%s\n' "$builds" | grep -c .)" -eq 1 ] || fail "test.sh should build once: $builds"
case "$builds" in
    *--target*) fail "test.sh builds only some targets: $builds" ;;
esac
grep -q '^ctest ' "$CALLS" || fail "test.sh ran no tests"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS"
