#!/usr/bin/env bash
# Installs what is needed, builds dkmain (and dkschema, which makes the demo), makes the
# demo data directory when it is missing and starts dkmain on it. Tests and benchmarks
# are not built here: scripts/test.sh builds everything.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" dkmain dkschema
build=${DESKORA_BUILD_DIR:-$top/build}
demo=${DESKORA_DEMO_DIR:-$HOME/deskora-demo}
[ -f "$demo/data/DKR.MDB" ] || "$top/scripts/make-demo.sh" "$demo"
export DKR_WINDIR="$demo/windows"
# The demo's own per-user settings (part-day reservations on, see make-demo.sh).
export XDG_CONFIG_HOME="$demo/config"
exec "$build/bin/dkmain" "$@"
