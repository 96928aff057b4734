#!/usr/bin/env bash
# Configures and builds into build/ (or $DESKORA_BUILD_DIR): the targets named on the
# command line (programs such as dkmain, pbxlink), or everything, tests and benchmarks
# included, when none is named.
# DESKORA_WERROR=ON makes warnings errors; DESKORA_SANITIZE=ON builds with AddressSanitizer
# and UndefinedBehaviorSanitizer; CMAKE_BUILD_TYPE names the build type. Each one not given
# keeps what the build folder was configured with (a Release or sanitized folder stays so);
# a new folder gets RelWithDebInfo, with both off. DESKORA_TEST_OBJECTS_FROM names a build
# folder of the same sources, built already, whose test objects the tests link (as CI's second
# build does; cmake/Deskora.cmake): it holds for this call alone, since this folder has no rule
# that compiles them, and a call without it (or with it empty) compiles the tests' own objects.
# DESKORA_JOBS=N runs N compilers at once instead of one per processor: a machine short of
# memory or processors (each compiler of a window's source takes hundreds of megabytes)
# builds with fewer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DESKORA_BUILD_DIR:-$top/build}
jobs=${DESKORA_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "build.sh: DESKORA_JOBS must be a whole number of at least 1, not '$jobs'" >&2
    exit 2
fi
# The value the build folder holds for a setting; empty when it holds none.
cached() {
    if [ -f "$build/CMakeCache.txt" ]; then
        sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" | head -n 1
    fi
}
type=${CMAKE_BUILD_TYPE:-$(cached CMAKE_BUILD_TYPE)}
werror=${DESKORA_WERROR:-$(cached DESKORA_WERROR)}
sanitize=${DESKORA_SANITIZE:-$(cached DESKORA_SANITIZE)}
objects=${DESKORA_TEST_OBJECTS_FROM:-}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${type:-RelWithDebInfo}" \
    -DDESKORA_WERROR="${werror:-OFF}" -DDESKORA_SANITIZE="${sanitize:-OFF}" \
    -DDESKORA_TEST_OBJECTS_FROM="$objects" >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "$@"
else
    cmake --build "$build" -j "$jobs"
fi
