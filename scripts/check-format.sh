#!/usr/bin/env bash
# Checks that C++ sources are formatted as .clang-format says; names each file that is not
# and fails. With file arguments it checks those, otherwise every *.cpp and *.h git knows.
# Fix a file with: clang-format-14 -i <file>
# The formatter is pinned to version 14 (Debian bookworm's): another version formats
# some constructs differently. CLANG_FORMAT names another binary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
    echo "check-format: $formatter not found (scripts/install-deps.sh installs it)" >&2
    exit 2
fi

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

for f in "${files[@]}"; do
    if [ ! -f "$f" ]; then
        echo "check-format: no file $f" >&2
        exit 2
    fi
done

# One formatter run checks a batch of files and names each one that differs; the batches run
# on every core. A file is unformatted when the formatter names it in a violation; a run that
# fails for any other reason fails the check with what the formatter said.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
printf '%s\0' "${files[@]}" |
    xargs -0 -n 40 -P "$(nproc)" "$formatter" --style=file --dry-run --Werror 2>"$report" >/dev/null ||
    status=$?
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$report" | sort -u)
if [ "$status" -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
    echo "check-format: $formatter failed:" >&2
    cat "$report" >&2
    exit 2
fi

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: not formatted as .clang-format says (fix: $formatter -i <file>):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files checked, all formatted"
