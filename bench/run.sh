#!/usr/bin/env bash
# Runs every benchmark, one table per area: each folder of bench/ with a
# run.sh, in the order below, then any others by name.
#
# usage: bench/run.sh [BUILD_DIR]   (default: the checkout's build folder)
#
# Inputs are generated with the shared generators beside the checkout
# (../shared/tools) so figures compare across runs; some benchmarks read the
# real files of ../shared/corpus.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"

first=(plist settings specifications projectmodel)
areas=("${first[@]}")
for script in "$here"/*/run.sh; do
    area=$(basename "$(dirname "$script")")
    [[ " ${first[*]} " == *" $area "* ]] || areas+=("$area")
done

for area in "${areas[@]}"; do
    [[ -f "$here/$area/run.sh" ]] || continue
    echo
    echo "== $area"
    bash "$here/$area/run.sh" "$build"
done
