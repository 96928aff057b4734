#!/usr/bin/env bash
# The README's two commands, run against stand-ins for cmake, ctest, dpkg-query and the
# programs: the run command builds only what it starts, the test command builds everything,
# and in CI with warnings as errors, the sanitizers and a plain build of its own, after
# checking the format and that the changed sources compile alone; there each half runs whatever
# the other gave. Then, with the real cmake and compiler: which test objects a build folder
# links, and what check-alone.sh compiles.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/fake" "$tmp/build/bin" "$tmp/build-plain" "$tmp/demo/data" "$tmp/demo/windows"
stub() { printf '#!/bin/sh\n%s\n' "$2" > "$1"; chmod +x "$1"; }
# FAIL_BUILD_OF makes the build of that folder fail, FAIL_TESTS_IN the suite run in that
# folder (with ctest's status when a test failed).
stub "$tmp/fake/cmake" 'echo "cmake $*" >> "$CALLS"
case " $* " in *" --build ${FAIL_BUILD_OF:-none} "*) exit 1 ;; esac'
stub "$tmp/fake/ctest" 'echo "ctest in $PWD: $*" >> "$CALLS"
[ "$PWD" != "${FAIL_TESTS_IN:-none}" ] || exit 8'
stub "$tmp/fake/dpkg-query" "printf 'install ok installed'"
stub "$tmp/fake/clang-format-14" 'echo "clang-format $*" >> "$CALLS"'
stub "$tmp/build/bin/dkmain" 'echo "dkmain DKR_WINDIR=$DKR_WINDIR XDG_CONFIG_HOME=$XDG_CONFIG_HOME" >> "$CALLS"'
: > "$tmp/demo/data/DKR.MDB"

# The cases at the end run the real cmake and compiler.
realPath=$PATH
# The cases below say whether they are CI; the run that runs this test may be.
unset CI DESKORA_WERROR DESKORA_SANITIZE DESKORA_CHECK_FORMAT DESKORA_CHECK_ALONE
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
grep -q "^dkmain DKR_WINDIR=$tmp/demo/windows XDG_CONFIG_HOME=$tmp/demo/config\$" "$CALLS" \
    || fail "run-dkmain.sh did not start dkmain on the demo's settings folders: $(grep '^dkmain' "$CALLS")"

# Every start line of the README, of its pages under docs/ and of the demo script names both
# settings folders (a benchmark makes its own site and points the settings at it).
while IFS= read -r line; do
    case "$line" in
        *DKR_WINDIR=*XDG_CONFIG_HOME=*) ;;
        *) fail "the README starts a program without both settings folders: $line" ;;
    esac
done < <(grep -hE 'build/bin/[a-z]+' "$top/README.md" "$top"/docs/*.md | grep -vE 'build/bin/(mcasim|dkfloors|[a-z]+_bench)|\.\.\. build/bin|\.(Log|LOG)' || true)
grep -q '^env="DKR_WINDIR=$dir/windows XDG_CONFIG_HOME=$dir/config"$' "$top/scripts/make-demo.sh" \
    || fail "make-demo.sh names no settings folders for its start lines"
while IFS= read -r line; do
    case "$line" in
        *'"$env '*'$bin/'*) ;;
        *) fail "make-demo.sh starts a program without both settings folders: $line" ;;
    esac
done < <(grep -E '^start [a-z]+ ' "$top/scripts/make-demo.sh" | grep -v '^start mcasim ')

: > "$CALLS"
bash "$top/scripts/test.sh" >"$tmp/out"
builds=$(grep -- '--build' "$CALLS" || true)
[ "$(printf '%s\n' "$builds" | grep -c .)" -eq 1 ] || fail "test.sh should build once: $builds"
case "$builds" in
    *--target*) fail "test.sh builds only some targets: $builds" ;;
esac
[ "$(grep -c '^ctest ' "$CALLS")" -eq 1 ] || fail "test.sh should run the suite once: $(grep '^ctest ' "$CALLS")"
grep -q "^ctest in $tmp/build: " "$CALLS" || fail "test.sh ran no tests in its build"
grep -q -- '-DDESKORA_WERROR=OFF .*-DDESKORA_SANITIZE=OFF -DDESKORA_TEST_OBJECTS_FROM=$' "$CALLS" || fail "test.sh outside CI asks for warnings as errors, the sanitizers or another build's test objects"
grep -q '^clang-format ' "$CALLS" && fail "test.sh outside CI checks the format"
grep -q '^check-alone.sh: ' "$tmp/out" && fail "test.sh outside CI checks that the changed sources compile alone"

# The steps of a CI run, one a line: each folder configured (its settings), built and tested.
ciSteps() {
    grep -E -- '^cmake -S |^cmake --build |^ctest ' "$CALLS" | grep -v -- '-DDESKORA_UNITY=OFF' | sed -E "s|^cmake -S .* -B ([^ ]+) .*-DDESKORA_WERROR=([A-Z]+) -DDESKORA_SANITIZE=([A-Z]+) -DDESKORA_TEST_OBJECTS_FROM=([^ ]*).*|configure \1 werror=\2 sanitize=\3 objects=\4|; s|^cmake --build ([^ ]+) -j [0-9]+\$|build \1|; s|^ctest in ([^:]+): .*|test \1|"
}

# In CI the suite runs under the sanitizers and again in a plain build of its own, as the
# command builds outside CI: each folder configured, built whole and tested, in that order, the
# plain one linking the sanitized one's test objects.
: > "$CALLS"
CI=true bash "$top/scripts/test.sh" >"$tmp/out"
steps=$(ciSteps)
expected="configure $tmp/build werror=ON sanitize=ON objects=
build $tmp/build
test $tmp/build
configure $tmp/build-plain werror=ON sanitize=OFF objects=$tmp/build
build $tmp/build-plain
test $tmp/build-plain"
[ "$steps" = "$expected" ] || fail "test.sh in CI should build and test the sanitized build, then the plain one:
$steps"
grep -q '^clang-format .*--dry-run --Werror' "$CALLS" || fail "test.sh in CI does not check the format"
# The check's own folder is configured only when a source changed since its base: its answer
# says that it ran.
grep -q '^check-alone.sh: ' "$tmp/out" || fail "test.sh in CI does not check that the changed sources compile alone"

# A half that fails leaves the other to run all the same, and the command fails with the
# failed half's status: a failed suite or build in the sanitized folder, a failed suite in the
# plain one. A sanitized build that failed leaves the plain one to compile its own test objects.
while IFS='|' read -r failing in wanted; do
    : > "$CALLS"
    got=0
    env "$failing=$tmp/$in" CI=true bash "$top/scripts/test.sh" >"$tmp/out" 2>"$tmp/err" || got=$?
    [ "$got" -eq "$wanted" ] || fail "test.sh in CI with $failing in $in ended with $got, not $wanted"
    grep -q "^test.sh: the .* half failed (status $wanted)\$" "$tmp/err" \
        || fail "test.sh in CI with $failing in $in did not say which half failed: $(cat "$tmp/err")"
    if [ "$failing" = FAIL_BUILD_OF ]; then
        objects=
        ran=
    else
        objects=$tmp/build
        ran="
test $tmp/build"
    fi
    expected="configure $tmp/build werror=ON sanitize=ON objects=
build $tmp/build$ran
configure $tmp/build-plain werror=ON sanitize=OFF objects=$objects
build $tmp/build-plain
test $tmp/build-plain"
    steps=$(ciSteps)
    [ "$steps" = "$expected" ] || fail "test.sh in CI with $failing in $in should still build and test both halves:
$steps"
done <<'CASES'
FAIL_TESTS_IN|build|8
FAIL_BUILD_OF|build|1
FAIL_TESTS_IN|build-plain|8
CASES

# Asked without the sanitizers, CI builds and tests the one plain build.
: > "$CALLS"
CI=true DESKORA_SANITIZE=OFF bash "$top/scripts/test.sh"
[ "$(grep -c -- '--build' "$CALLS")" -eq 1 ] && [ "$(grep -c '^ctest ' "$CALLS")" -eq 1 ] \
    || fail "test.sh in CI without the sanitizers should build and test once: $(cat "$CALLS")"

# A folder configured to link another folder's test objects, then built again with the value
# empty, or without it, links its own: it has no rule that builds the other's, which may be
# older than the tests' sources. Configured for real, the build itself left out.
mkdir -p "$tmp/real"
stub "$tmp/real/cmake" "[ \"\$1\" = --build ] || exec $(PATH=$realPath command -v cmake) \"\$@\""
linksOf() { sed -n 's|^build tests/tst_shutdown: [^ ]* \([^ ]*\) .*|\1|p' "$tmp/linked/build.ninja"; }
for given in "DESKORA_TEST_OBJECTS_FROM=" ""; do
    PATH="$tmp/real:$realPath" DESKORA_BUILD_DIR=$tmp/linked DESKORA_TEST_OBJECTS_FROM=$tmp/other bash "$top/scripts/build.sh" >/dev/null
    [ "$(linksOf)" = "$tmp/other/core/CMakeFiles/tst_shutdown.dir/tests/tst_shutdown.cpp.o" ] \
        || fail "a folder configured with another's test objects does not link them: $(linksOf)"
    env ${given:+"$given"} PATH="$tmp/real:$realPath" DESKORA_BUILD_DIR=$tmp/linked bash "$top/scripts/build.sh" >/dev/null
    [ "$(linksOf)" = "core/CMakeFiles/tst_shutdown.dir/tests/tst_shutdown.cpp.o" ] \
        || fail "built again with ${given:-no DESKORA_TEST_OBJECTS_FROM}, the folder still links other test objects: $(linksOf)"
    ! grep -q "$tmp/other" "$tmp/linked/build.ninja" \
        || fail "built again with ${given:-no DESKORA_TEST_OBJECTS_FROM}, the folder still names the other's objects"
done
# Such a folder refuses objects older than what the other folder compiled them from, as that
# folder's ninja recorded it: the source, and a header the source includes.
mkdir -p "$tmp/fresh/sub"
cat > "$tmp/fresh/build.ninja" <<'NINJA'
rule cc
  command = cat $in > $out && printf '%s: %s tst_a.h\n' $out $in > $out.d
  depfile = $out.d
  deps = gcc
build sub/tst_a.cpp.o: cc tst_a.cpp
NINJA
echo '// a test' > "$tmp/fresh/tst_a.cpp"
echo '// a header it includes' > "$tmp/fresh/tst_a.h"
ninja=$(PATH=$realPath command -v ninja)
fresh() { PATH=$realPath cmake -DNINJA="$ninja" -DFROM="$tmp/fresh" -DOBJECTS=sub/tst_a.cpp.o -P "$top/cmake/FreshObjects.cmake" 2>&1 | tr -s ' \n' ' '; return "${PIPESTATUS[0]}"; }
out=$(fresh) && fail "a test links another folder's object that was never compiled"
"$ninja" -C "$tmp/fresh" >/dev/null
out=$(fresh) || fail "a test refuses another folder's object compiled from what is there now: $out"
for edited in tst_a.cpp tst_a.h; do
    touch -d '1 minute' "$tmp/fresh/$edited"
    out=$(fresh) && fail "a test links another folder's object older than $edited"
    case "$out" in
        *"has not compiled these objects of the tests since what they are compiled from changed"*"sub/tst_a.cpp.o"*) ;;
        *) fail "the refusal of an object older than $edited does not say so: $out" ;;
    esac
    "$ninja" -C "$tmp/fresh" >/dev/null
done

# check-alone.sh, for real on a copy of the tree: a source that relied on what a changed header
# included is compiled alone though it did not change itself, and a warning fails the check, one
# of the flow of values too; each is said for what it is.
mkdir -p "$tmp/tree"
(cd "$top" && git ls-files -z | xargs -0 tar -cf - ) | tar -C "$tmp/tree" -xf -
cat > "$tmp/tree/platform/AloneProbe.h" <<'PROBE'
#pragma once

#include <QRegularExpression>

inline bool AloneProbe()
{
    return true;
}
PROBE
cat > "$tmp/tree/platform/AloneProbeUser.cpp" <<'PROBE'
#include "AloneProbe.h"

bool AloneProbeMatches(const QString &text)
{
    return AloneProbe() && QRegularExpression("a").match(text).hasMatch();
}
PROBE
(
    cd "$tmp/tree"
    git init -q
    git add -A
    git -c user.name=test -c user.email=test@localhost commit -qm base
)
sed -i '/#include <QRegularExpression>/d' "$tmp/tree/platform/AloneProbe.h"
printf 'int AloneWarning(int unused)\n{\n    return 0;\n}\n' > "$tmp/tree/platform/AloneWarning.cpp"
# A warning that only the optimizer's look at the flow of values gives, as the build compiles.
printf 'int AloneFlowRead(int *);\n\nint AloneFlow(int n)\n{\n    int value;\n    for (int i = 0; i < n; ++i)\n        value = AloneFlowRead(&i);\n    return value;\n}\n' \
    > "$tmp/tree/platform/AloneFlow.cpp"
# Two headers that leave out an include they need: one its source includes first (the source's
# own check shows it), one its source includes after that include (its own check must).
for name in AloneFirst AloneLate; do
    printf '#pragma once\n\ninline std::size_t %sSize(const std::string &text)\n{\n    return text.size();\n}\n' \
        "$name" > "$tmp/tree/platform/$name.h"
done
printf '// Its own header first.\n\n#include "AloneFirst.h"\n#include <string>\n' > "$tmp/tree/platform/AloneFirst.cpp"
printf '#include <string>\n#include "AloneLate.h"\n' > "$tmp/tree/platform/AloneLate.cpp"
out=$(PATH=$realPath DESKORA_BUILD_DIR=$tmp/tree-build DESKORA_JOBS=2 bash "$tmp/tree/scripts/check-alone.sh" HEAD 2>&1) \
    && fail "check-alone.sh passed a source that relied on a changed header's include, and a warning"
case "$out" in
    *"AloneProbeUser.cpp"*"QRegularExpression"*) ;;
    *) fail "check-alone.sh did not compile alone the unchanged source that includes a changed header: $out" ;;
esac
case "$out" in
    *"AloneWarning.cpp"*"-Werror=unused-parameter"*) ;;
    *) fail "check-alone.sh let a warning pass: $out" ;;
esac
case "$out" in
    *"AloneFlow.cpp"*"-Werror=maybe-uninitialized"*) ;;
    *) fail "check-alone.sh let a warning of the flow of values pass: $out" ;;
esac
# Each said for what it is: a warning as a warning, a missing include as one.
case "$out" in
    *"AloneWarning.cpp warns where compiled alone"*"AloneFlow.cpp warns where compiled alone"* | \
        *"AloneFlow.cpp warns where compiled alone"*"AloneWarning.cpp warns where compiled alone"*) ;;
    *) fail "check-alone.sh did not say that a warning warns: $out" ;;
esac
case "$out" in
    *"AloneWarning.cpp does not compile alone"* | *"AloneFlow.cpp does not compile alone"*)
        fail "check-alone.sh told a warning as an include left out: $out" ;;
esac
case "$out" in
    *"AloneProbeUser.cpp does not compile alone"*) ;;
    *) fail "check-alone.sh did not say that a source leaves out an include: $out" ;;
esac
case "$out" in
    *"AloneFirst.h"*"string"*) ;;
    *) fail "check-alone.sh passed a header its source includes first that leaves out an include: $out" ;;
esac
case "$out" in
    *"AloneLate.h"*"string"*) ;;
    *) fail "check-alone.sh passed a header its source includes late that leaves out an include: $out" ;;
esac
case "$out" in
    *"sources and headers of libraries changed since"*) ;;
    *) fail "check-alone.sh said nothing of what it compiled: $out" ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS"
