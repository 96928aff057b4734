#!/usr/bin/env bash
# engine_bench's adds by instructions: runs engine_bench under callgrind on the site SITE
# (generated there first, outside callgrind, when SITE holds no DKR.MDB; each run works on a
# fresh copy of it) and prints for each set of adds ("Add (log off)", "Add (log on)") the
# inclusive count of Reservation::Add() and of its floor, AddFloor::add, each over its calls,
# and their ratio. The options after SITE go to engine_bench (default: --iterations 200).
#
#   benchmarks/engine-adds-callgrind.sh SITE [--small | --reservations N] [--iterations N] [--settings-written]
#
# The dumps and engine_bench's own output stay in the folder it names.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bench=${DESKORA_BUILD_DIR:-$top/build}/bin/engine_bench
if [ $# -lt 1 ]; then
    echo "usage: $0 SITE [--small | --reservations N] [--iterations N] [--settings-written]" >&2
    exit 2
fi
site=$1
shift
options=("$@")
# The site's size (--small, --reservations N) goes to its making as well.
size=()
for ((i = 0; i < ${#options[@]}; ++i)); do
    case ${options[i]} in
    --small) size+=(--small) ;;
    --reservations) size+=(--reservations "${options[i + 1]:-}") ;;
    esac
done
printf '%s\n' "${options[@]}" | grep -qx -- '--iterations' || options+=(--iterations 200)
if [ ! -f "$site/DKR.MDB" ]; then
    echo "Generating the site in $site ..."
    "$bench" "${size[@]}" --iterations 1 "$site" >/dev/null
fi
out=$(mktemp -d "${TMPDIR:-/tmp}/engine-adds.XXXXXX")
echo "valgrind --tool=callgrind --callgrind-out-file=$out/callgrind.out $bench ${options[*]} $site"
valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" "$bench" "${options[@]}" "$site" \
    >"$out/engine_bench.txt" 2>"$out/valgrind.txt"

# The inclusive count of the function named `$2` in the dump `$1` and its calls (the sum of
# its callers' calls).
countAndCalls() {
    callgrind_annotate --tree=caller --inclusive=yes "$1" | awk -v name="$2" '
        /^[[:space:]]*$/ { calls = 0; next }
        / < / { n = $0; sub(/.*\(/, "", n); sub(/x\).*/, "", n); calls += n; next }
        / \* / && index($0, ":" name) { total = $1; gsub(/,/, "", total); print total, calls; exit }'
}
for set in "Add (log off)" "Add (log on)"; do
    dump=$(grep -l -F "desc: Trigger: Client Request: $set" "$out"/callgrind.out* | head -n 1)
    read -r add adds < <(countAndCalls "$dump" "Reservation::Add()")
    read -r floor floors < <(countAndCalls "$dump" "AddFloor::add(")
    awk -v set="$set" -v a="$add" -v n="$adds" -v f="$floor" -v m="$floors" 'BEGIN {
        printf "%s: Reservation::Add() %.1f k (%d adds), AddFloor::add %.1f k (%d adds), ratio %.3f\n",
            set, a / n / 1000, n, f / m / 1000, m, (a / n) / (f / m) }'
    echo "    callgrind_annotate --tree=caller --inclusive=yes $dump"
done
