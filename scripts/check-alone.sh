#!/usr/bin/env bash
# Compiles each changed source of a library alone, as a build without unity batches or
# precompiled headers would (optimized as the build compiles it, so that the warnings that
# follow the flow of values come too; no object kept), with warnings as errors as in CI's
# builds: a library's sources are built as one unit (DESKORA_UNITY), where a source that leaves
# out an include another source of its library makes still compiles, and so does one that
# leaves out a header of the precompiled set. A changed header is checked alone too, with the
# flags of its own source (files are named after their class), so that every header includes
# what it uses, and so is every source and header of a library that includes a changed header,
# directly or through other headers: it may have relied on what that header included or
# declared. A header whose source is checked and includes it before anything else is checked
# through that source (its first lines are the header alone). A program's, a test's or a
# benchmark's source is compiled alone by every build already.
#   scripts/check-alone.sh [BASE]
# checks the sources and headers changed since the commit BASE (a branch, tag or hash),
# uncommitted and new files included. Without BASE: since the first parent of the newest merge
# on the current line of history, which the history alone gives, on a fresh clone as in a
# worktree: on main, what its newest merge brought and everything after it; on a branch, the
# same and the branch's own commits. A shallow clone without that history needs BASE.
# The check configures its own folder beside the build folder (build-alone/, or
# $DESKORA_ALONE_DIR) and makes there only the generated files (moc, uic) the checked sources
# include. DESKORA_JOBS=N runs N compilers at once (one per processor otherwise).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DESKORA_BUILD_DIR:-$top/build}
build=${DESKORA_ALONE_DIR:-${build%/}-alone}
jobs=${DESKORA_JOBS:-$(nproc)}
if [ $# -gt 1 ]; then
    echo "usage: scripts/check-alone.sh [BASE]" >&2
    exit 2
fi
cd "$top"
base=${1:-}
if [ -z "$base" ]; then
    merge=$(git rev-list --first-parent --merges -n 1 HEAD)
    if [ -n "$merge" ] && git rev-parse -q --verify "$merge^1" >/dev/null; then
        base=$(git rev-parse "$merge^1")
    elif [ "$(git rev-parse --is-shallow-repository)" = true ]; then
        echo "check-alone.sh: a shallow clone without a merge in its history: name the base commit" >&2
        exit 2
    else
        # No merge yet: everything since the first commit, which is everything.
        base=$(git hash-object -t tree /dev/null)
    fi
fi
if ! git rev-parse -q --verify "$base^{tree}" >/dev/null; then
    echo "check-alone.sh: no commit '$base' in this clone" >&2
    exit 2
fi

list=$(mktemp)
commands=$(mktemp)
targets=$(mktemp)
trap 'rm -f "$list" "$commands" "$targets"' EXIT
{
    git diff --name-only --diff-filter=d "$base" --
    git ls-files --others --exclude-standard
} | grep -E '\.(cpp|h)$' | sort -u >"$list" || true
# With each changed header, the sources and headers that include it, directly or through other
# headers of the project: an unchanged source may have relied on what a changed header included
# or declared, and within its library's one unit another source may still bring it. A quoted
# include names a file beside its includer, else one of the project's of that name (or ending
# in that path) in an include folder.
if grep -q '\.h$' "$list"; then
    {
        git ls-files -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h'
    } | sort -u >"$list.files"
    # "file:#include "name"" for each quoted include of the project's files (a file deleted
    # but not yet from the index has none).
    xargs -r -d '\n' grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' <"$list.files" >"$list.includes" 2>/dev/null || true
    awk -v files="$list.files" -v changed="$list" '
        function folder(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
        function base(path) { return substr(path, match(path, /[^\/]*$/)) }
        # a/b/../c -> a/c, ./a -> a
        function tidy(path,   parts, n, i, out, k) {
            n = split(path, parts, "/")
            k = 0
            for (i = 1; i <= n; ++i) {
                if (parts[i] == "" || parts[i] == ".")
                    continue
                if (parts[i] == ".." && k > 0 && out[k] != "..")
                    --k
                else
                    out[++k] = parts[i]
            }
            path = ""
            for (i = 1; i <= k; ++i)
                path = path (i > 1 ? "/" : "") out[i]
            return path
        }
        BEGIN {
            while ((getline path < files) > 0) {
                known[path] = 1
                named[base(path)] = named[base(path)] " " path
            }
            while ((getline path < changed) > 0)
                if (path ~ /\.h$/)
                    queue[++last] = path
        }
        {
            colon = index($0, ":")
            file = substr($0, 1, colon - 1)
            name = $0
            sub(/^[^"]*"/, "", name)
            sub(/".*$/, "", name)
            beside = tidy(folder(file) "/" name)
            if (beside in known) {
                includers[beside] = includers[beside] " " file
                next
            }
            n = split(named[base(name)], candidates, " ")
            for (i = 1; i <= n; ++i)
                if (candidates[i] == name || substr(candidates[i], length(candidates[i]) - length(name)) == "/" name)
                    includers[candidates[i]] = includers[candidates[i]] " " file
        }
        END {
            for (first = 1; first <= last; ++first) {
                if (queue[first] in seen)
                    continue
                seen[queue[first]] = 1
                n = split(includers[queue[first]], found, " ")
                for (i = 1; i <= n; ++i) {
                    print found[i]
                    if (found[i] ~ /\.h$/)
                        queue[++last] = found[i]
                }
            }
        }' "$list.includes" >>"$list"
    rm -f "$list.files" "$list.includes"
    sort -u -o "$list" "$list"
fi
sed -i "s|^|$top/|" "$list"
if ! [ -s "$list" ]; then
    echo "check-alone.sh: no source changed since $(git rev-parse --short "$base")"
    exit 0
fi

# The compiler launcher (a cache) is left out: it keeps nothing of a compile to no object.
# Warnings are errors, as in CI's builds.
env -u CMAKE_CXX_COMPILER_LAUNCHER cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDESKORA_UNITY=OFF -DDESKORA_PRECOMPILE=OFF -DDESKORA_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
cmake -DBUILD="$build" -DLIST="$list" -DCOMMANDS="$commands" -DTARGETS="$targets" -P "$top/scripts/alone-commands.cmake"
if ! [ -s "$commands" ]; then
    echo "check-alone.sh: no source or header of a library changed since $(git rev-parse --short "$base")"
    exit 0
fi
# The generated files the checked sources' targets include, and those of the libraries they
# link: their moc and uic output, nothing compiled or linked. A library's moc and uic step runs
# by itself: ninja's would wait for the libraries it links to be built.
generated=$(mktemp)
trap 'rm -f "$list" "$commands" "$targets" "$generated"' EXIT
awk -v wanted="$(tr '\n' ' ' <"$targets")" '
    $1 == "build" && $2 ~ /^cmake_object_order_depends_target_/ {
        name = substr($2, 1, length($2) - 1)
        for (i = 3; i <= NF; ++i)
            deps[name] = deps[name] " " $i
    }
    function visit(name,   list, n, i) {
        if (name in seen)
            return
        seen[name] = 1
        n = split(deps[name], list, " ")
        for (i = 1; i <= n; ++i) {
            if (list[i] ~ /^cmake_object_order_depends_target_/)
                visit(list[i])
            else if (list[i] ~ /_autogen\/timestamp$|\.moc$/)
                print list[i]
        }
    }
    END {
        n = split(wanted, names, " ")
        for (i = 1; i <= n; ++i)
            visit("cmake_object_order_depends_target_" names[i])
    }' "$build/build.ninja" | sort -u >"$generated"
if ! {
    # A program's own moc step (deskora_moc_own_sources) through ninja would wait for its
    # libraries too; its command alone runs moc on the source.
    sed -n '/\.moc$/p' "$generated" | (
        cd "$build"
        while read -r moc; do
            mkdir -p "$(dirname "$moc")"
            ninja -t commands -s "$moc"
        done
    ) |
        xargs -r -d '\n' -n 1 -P "$jobs" sh -c >"$build/check-alone.log" 2>&1 &&
        # <folder>/<target>_autogen/timestamp: <folder>/CMakeFiles/<target>_autogen.dir/AutogenInfo.json
        sed -n 's|^\(.*/\)\{0,1\}\([^/]*\)_autogen/timestamp$|\1CMakeFiles/\2_autogen.dir/AutogenInfo.json|p' "$generated" |
        (cd "$build" && xargs -r -P "$jobs" -I{} cmake -E cmake_autogen {} RelWithDebInfo) >>"$build/check-alone.log" 2>&1
}; then
    cat "$build/check-alone.log" >&2
    echo "check-alone.sh: making the generated files failed" >&2
    exit 1
fi
echo "check-alone.sh: $(wc -l <"$commands") sources and headers of libraries changed since $(git rev-parse --short "$base") or including a changed header, each compiled alone"
# Each compile's output goes to a file of its own, numbered as its command, kept where the
# compile failed: what failed is then told apart. A warning (an error here, as in CI's builds)
# shows as "error: ... [-Werror=<its name>]"; any other error is the compiler's own, in a
# source that compiles only within its library's unit: it leaves out an include it needs.
outputs=$(mktemp -d)
trap 'rm -rf "$list" "$commands" "$targets" "$generated" "$outputs"' EXIT
# "<number> <command>" a line; each compile writes <outputs>/<number>, renamed <number>.failed.
awk '{ print NR " " $0 }' "$commands" | (
    cd "$build"
    xargs -d '\n' -n 1 -P "$jobs" sh -c \
        'sh -c "${1#* }" >"$0/${1%% *}" 2>&1 || mv "$0/${1%% *}" "$0/${1%% *}.failed"' "$outputs"
)
failed=0
warned=0
for output in "$outputs"/*.failed; do
    [ -e "$output" ] || continue
    cat "$output" >&2
    # The file the command checks: a header's follows -include, a source's ends the command.
    checked=$(sed -n "$(basename "$output" .failed)p" "$commands")
    case "$checked" in
        *" -include "*)
            checked=${checked#* -include }
            checked=${checked%% *}
            ;;
        *) checked=${checked##* } ;;
    esac
    if grep -q '\[-Werror=' "$output" && ! grep ': error: ' "$output" | grep -qv '\[-Werror='; then
        echo "check-alone.sh: $checked warns where compiled alone (the warning above; warnings are errors here, as in CI's builds)" >&2
        warned=$((warned + 1))
    else
        echo "check-alone.sh: $checked does not compile alone (the error above): it leaves out an include it needs" >&2
        failed=$((failed + 1))
    fi
done
if [ "$failed" -ne 0 ] || [ "$warned" -ne 0 ]; then
    echo "check-alone.sh: of the sources and headers above, $failed do not compile alone and $warned warn" >&2
    exit 1
fi
