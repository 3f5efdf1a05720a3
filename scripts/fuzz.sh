#!/usr/bin/env bash
# Runs every fuzz target in <build>/fuzz for <seconds> each. A crash, a leak or
# a sanitizer report fails the run.
set -euo pipefail
build=$1
seconds=${2:-10}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shopt -s nullglob
targets=("$build"/fuzz/*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: no fuzz targets built"
    exit 0
fi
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
    echo "fuzz: $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
        -artifact_prefix="$work/" "$work" "${seeds[@]}" >"$work/log" 2>&1 || {
        tail -n 40 "$work/log"
        echo "fuzz: $name failed; artifacts in $work"
        exit 1
    }
    rm -rf "$work"
done
