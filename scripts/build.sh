#!/usr/bin/env bash
# Configures and builds into build/ (or $DESKORA_BUILD_DIR): the targets named on the
# command line (programs such as dkmain, pbxlink), or everything, tests and benchmarks
# included, when none is named.
# DESKORA_WERROR=ON makes warnings errors; DESKORA_SANITIZE=ON builds with AddressSanitizer
# and UndefinedBehaviorSanitizer. Both are off unless asked for, each time.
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
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} \
    -DDESKORA_WERROR=${DESKORA_WERROR:-OFF} -DDESKORA_SANITIZE=${DESKORA_SANITIZE:-OFF} >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "$@"
else
    cmake --build "$build" -j "$jobs"
fi
