#!/usr/bin/env bash
# Runs fuzz targets of <build>/fuzz for <seconds> each (default 10): the
# named ones, or all of them. A crash, a leak, a timeout or a sanitizer
# report fails the target; its input is kept and its folder printed. Each
# target ends with one "fuzz: <name> passed|failed" line; a run of all of them
# ends with "fuzz: N passed, N failed". The status is 1 when any failed.
set -euo pipefail

usage() {
    echo "usage: scripts/fuzz.sh BUILD_DIR [SECONDS [TARGET...]]" >&2
    exit 2
}
[ $# -ge 1 ] || usage
build=$1
seconds=${2:-10}
[ -d "$build" ] || { echo "error: build folder '$build' not found" >&2; exit 2; }
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "error: seconds must be a positive whole number, not '$seconds'" >&2; exit 2; }
shift $(($# < 2 ? $# : 2))
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

targets=()
if [ $# -gt 0 ]; then
    for name in "$@"; do
        [ -x "$build/fuzz/$name" ] || { echo "error: no fuzz target '$name' in $build/fuzz" >&2; exit 2; }
        targets+=("$build/fuzz/$name")
    done
else
    shopt -s nullglob
    targets=("$build"/fuzz/*)
    if [ ${#targets[@]} -eq 0 ]; then
        echo "error: no fuzz targets in $build/fuzz (configure with -DZENDREL_FUZZ=ON and clang)" >&2
        exit 1
    fi
fi

passed=0
failed=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    work=$(mktemp -d)
    seeds=()
    [ -d "$root/fuzz/seeds/$name" ] && seeds+=("$root/fuzz/seeds/$name")
    # fuzz/seeds/<name>.dirs lists further seed folders relative to the checkout
    # (real files beside the clone, read in place); missing ones are skipped.
    if [ -f "$root/fuzz/seeds/$name.dirs" ]; then
        while IFS= read -r dir; do
            [ -n "$dir" ] && [ -d "$root/$dir" ] && seeds+=("$root/$dir")
        done <"$root/fuzz/seeds/$name.dirs"
    fi
    if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
        -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1; then
        passed=$((passed + 1))
        echo "fuzz: $name passed (${seconds} s)"
        rm -rf "$work"
    else
        failed=$((failed + 1))
        tail -n 40 "$work/log"
        echo "fuzz: $name failed; input and log in $work"
    fi
done
[ $# -gt 0 ] || echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
