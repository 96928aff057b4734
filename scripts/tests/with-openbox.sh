#!/usr/bin/env bash
# Runs a program on its own X display (Xvfb, on a display number the server picks itself)
# under the openbox window manager, as a desktop shows the programs' windows: framed, with
# title bars. Used by the tests of how windows are placed; scripts/install-deps.sh installs
# both servers. The screen is 1280x1024 unless --screen gives its size (e.g. 1600x1000).
#   with-openbox.sh [--screen WIDTHxHEIGHT] <program> [arguments...]
set -euo pipefail
usage() {
    echo "usage: $0 [--screen WIDTHxHEIGHT] <program> [arguments...]" >&2
    exit 2
}
screen=1280x1024
if [ "${1:-}" = "--screen" ]; then
    [ $# -ge 2 ] || usage
    screen=$2
    shift 2
    [[ $screen =~ ^[1-9][0-9]{2,4}x[1-9][0-9]{2,4}$ ]] || usage
fi
[ $# -ge 1 ] || usage
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed: scripts/install-deps.sh installs it" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
finish() {
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# The server writes the number of the display it took once it accepts clients; reading the
# pipe waits for that.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
read -r -t 30 number <"$work/display" || true
if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

# openbox announces itself on the root window once it manages windows; xprop's spy mode
# prints the root window's properties now and at each change, so reading its lines waits
# until the announcement is there.
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
coproc spy { exec stdbuf -oL xprop -root -spy 2>/dev/null; }
managing=""
while read -r -t 30 line <&"${spy[0]}"; do
    case $line in _NET_SUPPORTING_WM_CHECK*"window id"*) managing=yes; break ;; esac
done
kill "$spy_PID" 2>/dev/null || true
if [ -z "$managing" ]; then
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

export QT_QPA_PLATFORM=xcb
"$@"
