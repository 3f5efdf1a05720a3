#!/usr/bin/env bash
# Times the planning of every target of generated projects: workspace
# context, dependency graph and order, and each target's environment, with
# our own developer directory.
#
# usage: bench/planning/run.sh [BUILD_DIR]   (default: build beside bench/)
#
# Inputs come from the shared generator: 50 targets x 40 files and 500
# targets x 40 files, each target depending on the one before, written once
# into bench/out/planning/. "load" opens the project into a workspace
# context; "graph" resolves and orders the targets. "created" counts the environments made in one
# pass (one per target: the cache serves any later request, as the "cached"
# pass shows); "values" resolves every setting of every target on top.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/planning"
bench="$build/bin/bench_planning"
source "$here/../prepare.sh"

require_built "$bench"
require_generator
mkdir -p "$out"

# name targets files_per_target iterations
sizes=("big 50 40 20" "huge 500 40 5")

printf '%-16s %7s %6s %10s %10s %10s %10s %8s %10s %10s\n' \
    "input" "targets" "edges" "load" "graph" "envs min" "envs mean" "created" "cached" "values"
for size in "${sizes[@]}"; do
    read -r name targets files iterations <<<"$size"
    bundle="$out/$name.xcodeproj"
    generate_project "$bundle" "$targets" "$files"
    IFS=$'\t' read -r _ count edges loadmin _ graphmin _ envmin envmean created cachedmin valuesmin \
        < <("$bench" "$bundle" "$iterations" 2>/dev/null)
    printf '%-16s %7s %6s %7s ms %7s ms %7s ms %7s ms %8s %7s ms %7s ms\n' \
        "$name.xcodeproj" "$count" "$edges" "$loadmin" "$graphmin" "$envmin" "$envmean" "$created" "$cachedmin" "$valuesmin"
done
