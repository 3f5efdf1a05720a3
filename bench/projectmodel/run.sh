#!/usr/bin/env bash
# Times the project model: loads generated project files through
# pbxproj::PBX::Project::Open and prints load time and peak memory.
#
# usage: bench/projectmodel/run.sh [BUILD_DIR]   (default: build beside bench/)
#
# Inputs come from the shared generator: 50 targets x 40 files (about
# 755 KiB) and 500 targets x 40 files (about 7.5 MiB), written once into
# bench/out/projectmodel/. "decode" is reading and parsing the property list
# alone, for comparison; "peak growth" is how far the load raised the
# process's peak resident memory, also as a multiple of the file size.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/projectmodel"
bench="$build/bin/bench_projectmodel"
source "$here/../prepare.sh"

require_built "$bench"
require_generator
mkdir -p "$out"

# name targets files_per_target iterations
sizes=("big 50 40 50" "huge 500 40 10")

printf '%-16s %10s %8s %7s %10s %10s %10s %10s %10s %8s\n' \
    "input" "bytes" "objects" "targets" "load min" "load mean" "decode min" "peak KiB" "growth KiB" "x file"
for size in "${sizes[@]}"; do
    read -r name targets files iterations <<<"$size"
    bundle="$out/$name.xcodeproj"
    generate_project "$bundle" "$targets" "$files"
    # A fresh process per input, so each peak belongs to its own load.
    IFS=$'\t' read -r _ bytes objects count loadmin loadmean decodemin _ peak growth ratio \
        < <("$bench" "$bundle" "$iterations" 2>/dev/null)
    printf '%-16s %10s %8s %7s %8s ms %8s ms %8s ms %10s %10s %8s\n' \
        "$name.xcodeproj" "$bytes" "$objects" "$count" "$loadmin" "$loadmean" "$decodemin" "$peak" "$growth" "$ratio"
done
