#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those present.
set -euo pipefail
# e2fsprogs gives the tests chattr (a file that even root cannot delete or replace), and
# util-linux setpriv (a check of what permissions refuse, run without root's overrides),
# valgrind a watch on what dkmain uses after it unloaded its windows from under a dialog.
packages=(cmake ninja-build g++ qt6-base-dev libqt6sql6-sqlite qt6-serialport-dev fonts-dejavu-core clang-format-14 libsqlite3-dev poppler-utils
    xvfb openbox x11-utils libxcb1-dev e2fsprogs util-linux valgrind)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    # The downloaded packages are not needed once installed; the build wants the disk.
    $sudo apt-get clean
fi
