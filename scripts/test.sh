#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test headless.
# In CI (CI=true) the sources' format is checked first, and that each source changed since the
# newest merge compiles alone (scripts/check-alone.sh); warnings are errors, and the whole
# suite runs twice: under AddressSanitizer and UndefinedBehaviorSanitizer in the build folder,
# then without them, as this command runs outside CI, in a second folder beside it (its name
# with "-plain" behind it), so that a fault that shows in only one of the two builds fails CI.
# The plain half runs whatever the sanitized one gave; the command fails when either failed.
# DESKORA_WERROR=ON, DESKORA_SANITIZE=ON, DESKORA_CHECK_FORMAT=ON and DESKORA_CHECK_ALONE=ON
# ask for each outside CI (=OFF turns it off in CI; without the sanitizers CI runs the one
# plain build). DESKORA_JOBS=N builds and tests with N jobs (see build.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
plainToo=false
if [ "${CI:-}" = true ]; then
    : "${DESKORA_WERROR:=ON}" "${DESKORA_SANITIZE:=ON}" "${DESKORA_CHECK_FORMAT:=ON}" "${DESKORA_CHECK_ALONE:=ON}"
    export DESKORA_WERROR DESKORA_SANITIZE
    [ "$DESKORA_SANITIZE" = ON ] && plainToo=true
fi
"$top/scripts/install-deps.sh"
if [ "${DESKORA_CHECK_FORMAT:-OFF}" = ON ]; then
    "$top/scripts/check-format.sh"
fi
if [ "${DESKORA_CHECK_ALONE:-OFF}" = ON ]; then
    "$top/scripts/check-alone.sh"
fi
build=${DESKORA_BUILD_DIR:-$top/build}
build=${build%/}

# Builds everything into folder $1, with the sanitizers when $2 is ON, the tests from the test
# objects of the build folder $3 when given, and runs the whole suite there. Its status is the
# build's when the build failed (built=false then), else the suite's.
buildAndTest() {
    built=false
    DESKORA_BUILD_DIR=$1 DESKORA_SANITIZE=$2 DESKORA_TEST_OBJECTS_FROM=${3:-} "$top/scripts/build.sh" || return
    built=true
    # Twice as many tests as cores: most tests spend much of their time waiting, for the disk
    # to take what they wrote (every settings file and database commit is synced) or for a
    # program they started to go through its own pauses; a core one test leaves idle runs
    # another. DESKORA_JOBS, when set, is the number of tests run at once.
    (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${DESKORA_JOBS:-$((2 * $(nproc)))}")
}

# Each half runs whatever the other gave, and the command fails when either failed (with the
# first failed half's status): a fault of one build would otherwise hide the other's until
# the next run.
status=0
buildAndTest "$build" "${DESKORA_SANITIZE:-OFF}" || status=$?
# The sanitizers slow every test and change how the machine schedules its threads; a fault
# that shows only at full speed needs the plain build's own run. The sanitizers instrument
# every object of the code under test, so the two builds share only the tests' own objects,
# which are compiled alike in both: the plain build links the sanitized one's, when that one
# built (else it compiles its own). The test of a template, instrumented in the sanitized build
# (it may instantiate the template with types of its own), compiles its own object in each.
if [ "$plainToo" = true ]; then
    objects=
    [ "$built" = false ] || objects=$build
    plainStatus=0
    buildAndTest "$build-plain" OFF "$objects" || plainStatus=$?
    [ "$status" -eq 0 ] || echo "test.sh: the sanitized build's half failed (status $status)" >&2
    if [ "$plainStatus" -ne 0 ]; then
        echo "test.sh: the plain build's half failed (status $plainStatus)" >&2
        [ "$status" -ne 0 ] || status=$plainStatus
    fi
fi
exit "$status"
