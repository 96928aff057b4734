#!/usr/bin/env bash
# tst_takenids.sh <test program> [<test program> [function ...]] ...: the tests of several
# users, on a machine whose user database already holds users and groups of the tests' numbers
# (SiteUser::FirstId to LastId) and of their names: each test gives its users a user database
# of its own, which leaves the machine's of those numbers and names out, so the tests pass
# there as anywhere. Each argument is a test program with the functions to run, separated by
# blanks. Run as root, the machine is made in a mount namespace of this test's own, with copies
# of /etc/passwd and /etc/group mounted over the machine's; not as root, the test skips saying
# "the site's users".
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP   : only root can act as the site's users on a machine of its own"
    exit 0
fi
if [ -z "${DKR_TAKEN_IDS_OWN_NAMESPACE:-}" ]; then
    exec env DKR_TAKEN_IDS_OWN_NAMESPACE=1 unshare --mount --propagation private -- bash "$0" "$@"
fi
tmp=$(mktemp -d -p /tmp dkr-takenids.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
cp /etc/passwd "$tmp/passwd"
cp /etc/group "$tmp/group"
# The machine's own users and groups of the numbers the tests take (each its own primary group
# and listed in it), and of names the tests give (under other numbers), one of them a group
# that lists the tests' names.
for id in $(seq 53100 53112) $(seq 53200 53203) $(seq 53300 53314) 53399 $(seq 53961 53963); do
    echo "taken$id:x:$id:$id::/nonexistent:/bin/sh" >> "$tmp/passwd"
    echo "taken$id:x:$id:taken$id" >> "$tmp/group"
done
n=1990
for name in dkmember dkowner dkstranger dkunasked dk53102 dk53103 dk53302 dksole; do
    echo "$name:x:$n:$n::/nonexistent:/bin/sh" >> "$tmp/passwd"
    n=$((n + 1))
done
echo "dksite:x:$n:dkmember,dk53102" >> "$tmp/group"
echo "takenlist:x:$((n + 1)):dkmember,dk53102,dkowner,dkstranger" >> "$tmp/group"
chmod 0644 "$tmp/passwd" "$tmp/group"
mount --bind "$tmp/passwd" /etc/passwd
mount --bind "$tmp/group" /etc/group
getent passwd 53302 > /dev/null && getent group 53300 > /dev/null \
    || { echo "FAIL: the machine of taken numbers could not be made"; exit 1; }

failures=0
for test in "$@"; do
    # shellcheck disable=SC2086
    if ! $test; then
        echo "FAIL: $test, on a machine that holds the tests' numbers and names"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
