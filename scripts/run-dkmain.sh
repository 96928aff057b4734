#!/usr/bin/env bash
# Installs what is needed, builds dkmain (and dkschema and dkfloors, which make the demo's
# databases and floor pictures; dkfloors draws with the locator's windows library), makes
# the demo data directory when it is missing and starts dkmain on it. Tests and benchmarks
# are not built here: scripts/test.sh builds everything. DESKORA_JOBS=N builds with N jobs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" dkmain dkschema dkfloors
build=${DESKORA_BUILD_DIR:-$top/build}
demo=${DESKORA_DEMO_DIR:-$HOME/deskora-demo}
[ -f "$demo/data/DKR.MDB" ] || "$top/scripts/make-demo.sh" "$demo"
# The demo's settings folders: DKR.INI in windows/, the per-user store (the floor pictures
# of the map among its settings) in config/.
export DKR_WINDIR="$demo/windows" XDG_CONFIG_HOME="$demo/config"
exec "$build/bin/dkmain" "$@"
