#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test headless.
# In CI (CI=true) warnings are errors, the tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer (in the one build) and the sources' format is checked first.
# DESKORA_WERROR=ON, DESKORA_SANITIZE=ON and DESKORA_CHECK_FORMAT=ON ask for each outside CI
# (=OFF turns it off in CI). DESKORA_JOBS=N builds and tests with N jobs (see build.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${CI:-}" = true ]; then
    : "${DESKORA_WERROR:=ON}" "${DESKORA_SANITIZE:=ON}" "${DESKORA_CHECK_FORMAT:=ON}"
    export DESKORA_WERROR DESKORA_SANITIZE
fi
"$top/scripts/install-deps.sh"
if [ "${DESKORA_CHECK_FORMAT:-OFF}" = ON ]; then
    "$top/scripts/check-format.sh"
fi
"$top/scripts/build.sh"
build=${DESKORA_BUILD_DIR:-$top/build}
cd "$build"
# Twice as many tests as cores: most tests spend much of their time waiting, for the disk to
# take what they wrote (every settings file and database commit is synced) or for a program
# they started to go through its own pauses; a core one test leaves idle runs another.
# DESKORA_JOBS, when set, is the number of tests run at once.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${DESKORA_JOBS:-$((2 * $(nproc)))}"
