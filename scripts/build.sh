#!/usr/bin/env bash
# Configures and builds into build/ (or $DESKORA_BUILD_DIR): the targets named on the
# command line (programs such as dkmain, pbxlink), or everything, tests and benchmarks
# included, when none is named.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DESKORA_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$build" -j "$(nproc)" --target "$@"
else
    cmake --build "$build" -j "$(nproc)"
fi
