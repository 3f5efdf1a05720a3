#!/usr/bin/env bash
# Times registering the real specification files of ../shared/corpus and
# looking specifications up by identifier.
#
# usage: bench/specifications/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
corpus="$here/../../../shared/corpus"
if [[ -d "$corpus/xcspec" ]]; then
    "$build/bin/bench_specifications" "$corpus"
else
    echo "skipped: $corpus/xcspec not found"
fi
