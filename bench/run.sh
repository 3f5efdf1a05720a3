#!/usr/bin/env bash
# Runs every benchmark, one table per area.
#
# usage: bench/run.sh [BUILD_DIR]   (default: the checkout's build folder)
#
# Inputs are generated with the shared generators beside the checkout
# (../shared/tools) so figures compare across runs; the specification
# benchmark registers the real specification files of ../shared/corpus.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
corpus="$here/../../shared/corpus"

echo "== property lists"
bash "$here/plist/run.sh" "$build"

echo
echo "== build settings"
"$build/bin/bench_settings" 3

echo
echo "== specification catalogue"
if [[ -d "$corpus/xcspec" ]]; then
    "$build/bin/bench_specifications" "$corpus"
else
    echo "skipped: $corpus/xcspec not found"
fi

if [[ -f "$here/projectmodel/run.sh" ]]; then
    echo
    echo "== project model"
    bash "$here/projectmodel/run.sh" "$build"
fi
