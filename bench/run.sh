#!/usr/bin/env bash
# Runs every benchmark, one table per area: each folder of bench/ with a
# run.sh, in the order below, then any others by name.
#
# usage: bench/run.sh [BUILD_DIR]   (default: the checkout's build folder)
#
# Inputs are generated with the shared generators beside the checkout
# (../shared/tools, run with python3) so figures compare across runs; some
# benchmarks read the real files of ../shared/corpus, and bench/builtins
# times with hyperfine.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"

first=(plist settings specifications projectmodel)
areas=("${first[@]}")
for script in "$here"/*/run.sh; do
    area=$(basename "$(dirname "$script")")
    [[ " ${first[*]} " == *" $area "* ]] || areas+=("$area")
done

# An area that fails (a missing program such as hyperfine, for one) does not
# stop the others; the failed ones are named at the end.
failed=()
for area in "${areas[@]}"; do
    [[ -f "$here/$area/run.sh" ]] || continue
    echo
    echo "== $area"
    bash "$here/$area/run.sh" "$build" || failed+=("$area")
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo
    echo "error: benchmark areas failed: ${failed[*]}" >&2
    exit 1
fi
