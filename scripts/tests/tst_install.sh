#!/usr/bin/env bash
# tst_install.sh <build folder> <cmake>: an installation into a new prefix (cmake --install)
# holds the programs and what they read, finds its libraries from the prefix alone, and serves
# another user of the site: run as root, the demo script and the programs run as user 53104 of
# the site's group 53100 (through setpriv, with umask 077), from a prefix that user may enter
# wherever the build lies. That user has an entry in the user database, as a site's users do:
# run as root, the test runs in a mount namespace of its own, where copies of /etc/passwd and
# /etc/group that give the user and the group an entry lie over the machine's.
set -euo pipefail
if [ "$(id -u)" -eq 0 ] && [ -z "${DKR_INSTALL_OWN_NAMESPACE:-}" ]; then
    exec env DKR_INSTALL_OWN_NAMESPACE=1 unshare --mount --propagation private -- bash "$0" "$@"
fi
build=$(cd "$1" && pwd)
cmake=$2
# /tmp, which every user may enter, whatever TMPDIR names.
tmp=$(mktemp -d -p /tmp dkr-install.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
chmod 0755 "$tmp"
prefix=$tmp/prefix
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Installed under a umask that lets nobody else in: the folders still let every user in.
if ! (umask 077 && "$cmake" --install "$build" --prefix "$prefix") > "$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install failed"
    exit 1
fi

runpath() { readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p'; }
programs=(dkmain caretrack wherabout pbxlink callhop callhopc ringdesk linewatch dbmigrate dkschema dkfloors mcasim)
for program in "${programs[@]}"; do
    if [ ! -x "$prefix/bin/$program" ]; then
        fail "$program is not installed"
        continue
    fi
    # shellcheck disable=SC2016
    [ "$(runpath "$prefix/bin/$program")" = '$ORIGIN/../lib' ] \
        || fail "$program finds its libraries through '$(runpath "$prefix/bin/$program")'"
done
libraries=("$prefix"/lib/libdeskora_*.so)
[ -e "${libraries[0]}" ] || fail "no library is installed"
for library in "${libraries[@]}"; do
    # shellcheck disable=SC2016
    [ "$(runpath "$library")" = '$ORIGIN' ] || fail "$(basename "$library") finds its libraries through '$(runpath "$library")'"
done
for file in bin/DKRtele.vap bin/dkrsystem.vap share/deskora/help/dkmain.html share/deskora/help/help.css \
    share/deskora/data/demo.sql share/deskora/data/calls/immediate.call share/deskora/data/reports/Conference.RPT \
    share/deskora/scripts/make-demo.sh; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
# Tests and benchmarks stay in the build.
unwanted=$(find "$prefix" \( -name 'tst_*' -o -name '*_bench' -o -name '*testsupport*' -o -name '*renameshim*' \) -print)
[ -z "$unwanted" ] || fail "tests or benchmarks are installed: $unwanted"
while IFS= read -r folder; do
    [ "$(stat -c %a "$folder")" = 755 ] || fail "$folder has mode $(stat -c %a "$folder")"
done < <(find "$prefix" -type d)

# A prefix that exists keeps the modes its owner gave it, its bin too (a site's group folder);
# the folders the installation makes are entered by every user.
kept=$tmp/kept
mkdir -p "$kept/bin"
chmod 2775 "$kept"
chmod 2770 "$kept/bin"
if ! (umask 077 && "$cmake" --install "$build" --prefix "$kept") > "$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    fail "cmake --install into a prefix that exists failed"
fi
[ "$(stat -c %a "$kept")" = 2775 ] || fail "the prefix that existed has mode $(stat -c %a "$kept"), not 2775"
[ "$(stat -c %a "$kept/bin")" = 2770 ] || fail "the bin that existed has mode $(stat -c %a "$kept/bin"), not 2770"
for folder in lib share share/deskora share/deskora/help; do
    [ "$(stat -c %a "$kept/$folder")" = 755 ] || fail "$folder made in a prefix that exists has mode $(stat -c %a "$kept/$folder")"
done

home=$tmp/home
mkdir "$home"
if [ "$(id -u)" -eq 0 ]; then
    user=53104
    chown "$user:$user" "$home"
    # The user database of this namespace: the machine's, with the user (its own group first)
    # and the site's group listing it, where the machine's lacks them.
    cp /etc/passwd "$tmp/passwd"
    cp /etc/group "$tmp/group"
    name=$(getent passwd "$user" | cut -d: -f1 || true)
    if [ -z "$name" ]; then
        name=dk$user
        echo "$name:x:$user:$user::$home:/bin/sh" >> "$tmp/passwd"
    fi
    getent group "$user" > /dev/null || echo "dk$user:x:$user:" >> "$tmp/group"
    if getent group 53100 > /dev/null; then
        sed -i "s/^\([^:]*:[^:]*:53100:\)\(.\+\)\$/\1\2,$name/; s/^\([^:]*:[^:]*:53100:\)\$/\1$name/" "$tmp/group"
    else
        echo "dk53100:x:53100:$name" >> "$tmp/group"
    fi
    chmod 0644 "$tmp/passwd" "$tmp/group"
    mount --bind "$tmp/passwd" /etc/passwd
    mount --bind "$tmp/group" /etc/group
    getent group 53100 | cut -d: -f4 | tr , '\n' | grep -qx "$name" \
        || fail "the site's group 53100 does not list user $user in the test's user database"
    asUser=(setpriv --reuid="$user" --regid="$user" --groups=53100 --inh-caps=-all --)
else
    echo "not root: the installation is run by this user, not by another user of the site"
    asUser=()
fi
as_user() { "${asUser[@]}" "$@"; }
# As from a shell without a login session: no runtime folder, no display. In a sanitized build
# the programs leave leaks of the libraries they use to the tests that look for them (the
# suppressions may lie where that user cannot read them).
clean=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=en_US.UTF-8 ASAN_OPTIONS=detect_leaks=0)
site_user() { as_user "${clean[@]}" /bin/sh -c 'umask 077 && cd "$HOME" && exec "$@"' sh "$@"; }

for program in "${programs[@]}"; do
    missing=$(site_user ldd "$prefix/bin/$program" | grep -E 'not found|libdeskora' | grep -vE "=> $prefix/(bin/\.\./)?lib/" || true)
    [ -z "$missing" ] || fail "$program loads its libraries from elsewhere than the prefix: $missing"
done

demo=$home/demo
if ! site_user "$prefix/share/deskora/scripts/make-demo.sh" "$demo" > "$tmp/demo.out" 2> "$tmp/demo.err"; then
    cat "$tmp/demo.out" "$tmp/demo.err"
    fail "make-demo.sh from the prefix failed"
fi
[ ! -s "$tmp/demo.err" ] || fail "make-demo.sh said on standard error: $(cat "$tmp/demo.err")"
[ -f "$demo/data/DKR.MDB" ] || fail "make-demo.sh made no database"
[ -f "$demo/data/floors/Level1.png" ] || fail "make-demo.sh drew no floor picture"
grep -qi "^Help=$prefix/share/deskora/help" "$demo/windows/DKR.INI" || fail "the demo's DKR.INI names no installed help folder"
! grep -q "$build" "$tmp/demo.out" "$demo/windows/DKR.INI" || fail "the demo names the build folder: $(grep "$build" "$tmp/demo.out")"
for program in dkmain caretrack wherabout pbxlink dbmigrate mcasim callhop callhopc ringdesk linewatch; do
    grep -q " $prefix/bin/$program\( \|$\)" "$tmp/demo.out" || fail "make-demo.sh gives no start line for the installed $program"
done

# The demo's own start line of ringdesk, which runs one call and ends.
line=$(sed -n 's/^\(run:\)\? *\(.*\/ringdesk --call .*\)$/\2/p' "$tmp/demo.out")
if site_user bash -c "$line" > "$tmp/call.out" 2>&1; then
    grep -q . "$tmp/call.out" || fail "ringdesk's call said nothing"
else
    fail "ringdesk on the demo failed: $(cat "$tmp/call.out")"
fi
grep -q "cannot open\|cannot find" "$tmp/call.out" && fail "ringdesk on the demo: $(cat "$tmp/call.out")"

# dkmain started where no database is says so on standard error and waits in its box: Qt's own
# words about the session go nowhere, and its libraries load.
empty=$home/empty
site_user mkdir -p "$empty/windows"
# Started without a function or subshell between, so that $! is dkmain itself (each command
# execs the next) and the kill below reaches it; the runtime folder it makes, which a kill
# leaves, goes into the test's own folder.
"${asUser[@]}" "${clean[@]}" QT_QPA_PLATFORM=offscreen TMPDIR="$empty" DKR_WINDIR="$empty/windows" \
    XDG_CONFIG_HOME="$empty" /bin/sh -c 'cd "$1" && exec "$2"' sh "$empty" "$prefix/bin/dkmain" > /dev/null 2> "$tmp/dkmain.err" &
dkmain=$!
for _ in $(seq 600); do
    grep -q "cannot be found" "$tmp/dkmain.err" && break
    kill -0 $dkmain 2> /dev/null || break
    sleep 0.1
done
kill $dkmain 2> /dev/null || true
wait $dkmain 2> /dev/null || true
grep -q "cannot be found" "$tmp/dkmain.err" || fail "the installed dkmain did not start: $(cat "$tmp/dkmain.err")"
grep -q "$prefix/share/deskora/scripts/make-demo.sh <folder>" "$tmp/dkmain.err" \
    || fail "the installed dkmain names no installed demo script: $(cat "$tmp/dkmain.err")"
! grep -q "XDG_RUNTIME_DIR" "$tmp/dkmain.err" || fail "dkmain warned of the runtime folder: $(cat "$tmp/dkmain.err")"

[ $failures -eq 0 ] || exit 1
echo "PASS"
