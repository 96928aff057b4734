#!/usr/bin/env bash
# Makes a demo site in <dir>: <dir>/data holds fresh databases filled with data/demo.sql,
# <dir>/windows holds DKR.INI pointing at them, <dir>/data/GW1 is the switch gateway's
# folder, <dir>/config the per-user settings (the floor pictures of the maps, callhop's
# data directory). Run a program against it with both settings folders:
#   DKR_WINDIR=<dir>/windows XDG_CONFIG_HOME=<dir>/config build/bin/dkmain
# In the source tree it runs the programs of the build folder and builds dkschema and dkfloors
# first when they are not built yet; installed (cmake --install, the script in
# <prefix>/share/deskora/scripts), it runs those of <prefix>/bin and reads the demo's data and
# help pages from <prefix>/share/deskora. An existing DKR.MDB and DKR.INI are kept as they
# are. The demo's dates are counted from now; DESKORA_DEMO_NOW='YYYY-MM-DD HH:MM' (a local
# time) makes the demo as it would be made at that moment. DESKORA_DEMO_FLOORS=<folder> takes
# the floor pictures (Level0.png ...) from the data/floors folder of a demo made before
# instead of drawing them again.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 <demo directory>" >&2
    exit 2
fi
# The folder of data/ and help/: the source tree, or <prefix>/share/deskora.
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -f "$top/CMakeLists.txt" ]; then
    build=${DESKORA_BUILD_DIR:-$top/build}
    bin=$build/bin
    # Builds the named programs that are not built yet.
    need() {
        local missing=()
        for program in "$@"; do
            [ -x "$bin/$program" ] || missing+=("$program")
        done
        [ ${#missing[@]} -eq 0 ] && return 0
        [ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
        cmake --build "$build" --target "${missing[@]}"
    }
else
    bin=$(cd "$top/../../bin" && pwd)
    need() { :; }
fi
need dkschema dkfloors
tool=$bin/dkschema

# Makes each folder named that is not there yet, in order, with mode 0755 whatever the umask:
# the programs refuse a data or gateway folder that others may write (a umask of 000 would give
# 0777). A folder that is there keeps the mode it was given.
folder() {
    for f in "$@"; do
        [ -d "$f" ] || mkdir -m 0755 "$f"
    done
}
[ -d "$1" ] || mkdir -p -m 0755 "$1"
dir=$(cd "$1" && pwd)
# GW1: the folder of the demo's switch gateway (data/demo.sql names it), where pbxlink
# leaves its requests.
folder "$dir/data" "$dir/data/GW1" "$dir/windows" "$dir/config" "$dir/config/deskora" "$dir/config/deskora/user"

if [ -e "$dir/data/DKR.MDB" ]; then
    "$tool" "$dir/data"
    echo "kept the data of $dir/data/DKR.MDB (remove it to load the demo data again)"
else
    load=(--load "$top/data/demo.sql")
    [ -z "${DESKORA_DEMO_NOW:-}" ] || load+=(--now "$DESKORA_DEMO_NOW")
    if ! "$tool" "$dir/data" "${load[@]}"; then
        # An empty DKR.MDB left behind would be kept by the next run.
        rm -f "$dir/data/DKR.MDB" "$dir/data/DKR.MDB-wal" "$dir/data/DKR.MDB-shm"
        exit 1
    fi
fi

# The sample report files (conference reports, caretrack's lists): a file the site has
# already, under any letter case (edited, or its own), is kept. The names are compared in
# the shell, and the missing files copied at once: the tests make a demo hundreds of times.
declare -A have=()
for file in "$dir"/data/*; do
    file=${file##*/}
    have[${file,,}]=1
done
copy=()
for report in "$top"/data/reports/*; do
    name=${report##*/}
    [ -n "${have[${name,,}]:-}" ] || copy+=("$report")
done
[ ${#copy[@]} -eq 0 ] || cp "${copy[@]}" "$dir/data/"

ini=$dir/windows/DKR.INI
if [ -e "$ini" ]; then
    # Settings added to it since (Actions/Logoff, Database/Logging ...) stay.
    echo "kept $ini"
else
    printf '[Files]\r\nDatabase=%s\r\nHelp=%s\r\n' "$dir/data" "$top/help" > "$ini"
    # The telephone lines: the immediate and advance lines serve every day around the
    # clock (they serve on no day without these keys), callers key their ID number and,
    # on the immediate line, the room's extension.
    printf '[TeleImmediate]\r\nWeekday=1\r\nWeekend=1\r\nWeekdayStart=0\r\nWeekdayEnd=24\r\nWeekendStart=0\r\nWeekendEnd=24\r\nPersonID=0\r\nRoomID=1\r\nHours=0\r\nProtectMinutes=60\r\n' >> "$ini"
    printf '[TeleAdvance]\r\nWeekday=1\r\nWeekend=1\r\nWeekdayStart=0\r\nWeekdayEnd=24\r\nWeekendStart=0\r\nWeekendEnd=24\r\nPersonID=0\r\nRoomID=0\r\nHours=0\r\n' >> "$ini"
    printf '[TeleCheckin]\r\nWeekday=1\r\nWeekend=1\r\nWeekdayStart=0\r\nWeekdayEnd=24\r\nWeekendStart=0\r\nWeekendEnd=24\r\nPersonID=0\r\nHours=0\r\n' >> "$ini"
    # Mailed reports and confirmations go into a folder as .eml files, so mail works on the
    # demo without a mail server.
    folder "$dir/outbox"
    printf '[Mail]\r\nOutbox=%s\r\n' "$dir/outbox" >> "$ini"
    echo "wrote $ini"
fi
# callhop reads the per-user store alone: the demo's own, named by XDG_CONFIG_HOME. dkmain
# reads its program properties from there too: part-day reservations are on, so the
# reservation dialogs show their hour sliders.
user=$dir/config/deskora/user/DKR.ini
if [ -e "$user" ]; then
    echo "kept $user"
else
    printf '[Files]\r\nDatabase=%s\r\n' "$dir/data" > "$user"
    printf '[Database]\r\nPartDays=1\r\n' >> "$user"
    echo "wrote $user"
fi
# The floor pictures of the demo's levels, drawn from its locations' floor places, and the
# locator's settings (DKRLOCAT of the demo's per-user store) naming them, with the kiosk's
# own point on level 1, self-reservation and the Help button on.
floors=$bin/dkfloors
if [ -n "${DESKORA_DEMO_FLOORS:-}" ]; then
    # The pictures of a demo made before: they follow from the demo's locations alone.
    folder "$dir/data/floors"
    cp "$DESKORA_DEMO_FLOORS"/Level*.png "$dir/data/floors/"
    levels=-1
    for picture in "$dir"/data/floors/Level*.png; do
        level=${picture##*/Level}
        level=${level%.png}
        if [[ $level =~ ^[0-9]+$ ]] && ((level > levels)); then
            levels=$level
        fi
    done
else
    # Drawn off screen: the script runs where no display is.
    levels=$(QT_QPA_PLATFORM=offscreen "$floors" "$dir/data" "$dir/data/floors")
fi
locat=$dir/config/deskora/user/DKRLOCAT.ini
if [ -e "$locat" ]; then
    echo "kept $locat"
else
    {
        printf '[Levels]\r\nNumLevels=%s\r\n' "$levels"
        for ((i = 0; i <= levels; i++)); do
            printf 'Level%s=%s\r\n' "$i" "$dir/data/floors/Level$i.png"
        done
        printf '[Location]\r\nLocLevel=1\r\nLocX=500\r\nLocY=950\r\nDefX=500\r\nDefY=950\r\n'
        printf '[Enabled]\r\nReserve=1\r\nPrint=1\r\nHelp=1\r\n'
    } > "$locat"
    echo "wrote $locat"
fi
# Start lines for the programs that are built (scripts/run-dkmain.sh builds dkmain alone);
# every program gets the same two settings folders.
env="DKR_WINDIR=$dir/windows XDG_CONFIG_HOME=$dir/config"
lead="run:"
start() { # <program that must be built> <start line>
    [ -x "$bin/$1" ] || return 0
    echo "$lead $2"
    lead="    "
}
start dkmain "$env $bin/dkmain"
start caretrack "$env $bin/caretrack  (the service center; a location-name prefix may follow)"
start wherabout "$env $bin/wherabout K  (the kiosk)"
start pbxlink "$env $bin/pbxlink  (requests appear in $dir/data/GW1)"
start dbmigrate "$env $bin/dbmigrate $dir/data  (moves the data into a new database of the current design)"
# callhop and callhopc dial through the simulated adaptor, started first in the background.
start mcasim "$bin/mcasim --link $dir/mca &  (the simulated adaptor, for callhop and callhopc)"
start callhop "$env DKR_ADAPTOR_DEVICE=$dir/mca $bin/callhop  (one run of call forwarding)"
start callhopc "$env DKR_ADAPTOR_DEVICE=$dir/mca $bin/callhopc $dir/data/GW1 --once  (answers pbxlink's requests)"
start ringdesk "$env $bin/ringdesk --call Immediate $top/data/calls/immediate.call"
start linewatch "$env $bin/linewatch ACKI  (the line monitor on simulated lines)"
