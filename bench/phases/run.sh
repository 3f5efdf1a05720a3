#!/usr/bin/env bash
# Times the complete plan (every phase of every target) of generated
# projects from a cold process: our own developer directory and its SDKs,
# the project, the target order, and each target's environment and plan.
#
# usage: bench/phases/run.sh [BUILD_DIR]   (default: build beside bench/)
#
# Inputs come from the shared generator: 50 targets x 40 files and 500
# targets x 40 files (three sources in four), written once into
# bench/out/phases/. The generated sources are marked as C, the language
# our developer directory's built-in rules compile; the "-nohmap" inputs
# turn the targets' header maps off (USE_HEADERMAP = NO) to show what the
# header maps of every target's headers cost. Each input is planned
# by a fresh process several times; the table shows the fastest run:
# "devdir" loads the developer directory, "project" opens the project and
# orders its targets, "plan" plans every target, "total" is the program from
# its first statement, "process" the whole process as the shell sees it
# (loading the libraries included); "per 1k" is the plan time per thousand
# compiles.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/phases"
bench="$build/bin/bench_phases"
source "$here/../prepare.sh"

require_built "$bench"
require_generator
mkdir -p "$out"

# name targets files_per_target runs header-maps
sizes=("big 50 40 7 YES" "big-nohmap 50 40 7 NO" "huge-nohmap 500 40 3 NO" "huge 500 40 1 YES")

printf '%-22s %7s %8s %11s %10s %10s %10s %10s %10s %10s\n' \
    "input" "targets" "compiles" "invocations" "devdir" "project" "plan" "total" "process" "per 1k"
for size in "${sizes[@]}"; do
    read -r name targets files runs headermaps <<<"$size"
    bundle="$out/$name.xcodeproj"
    if [[ ! -f "$bundle/project.pbxproj" ]]; then
        generate_project "$bundle" "$targets" "$files"
        sed -i -e 's/sourcecode\.c\.objc/sourcecode.c.c/g' \
            -e "s/SDKROOT = macosx; ONLY_ACTIVE_ARCH = YES;/SDKROOT = macosx; ONLY_ACTIVE_ARCH = YES; USE_HEADERMAP = $headermaps;/" \
            "$bundle/project.pbxproj"
    fi
    best=""
    for ((run = 0; run < runs; run++)); do
        start=$(date +%s%N)
        line=$("$bench" "$bundle" 2>/dev/null)
        end=$(date +%s%N)
        line+=$'\t'$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", (e - s) / 1000000 }')
        total=$(cut -f10 <<<"$line")
        if [[ -z "$best" ]] || awk -v a="$total" -v b="$(cut -f10 <<<"$best")" 'BEGIN { exit !(a < b) }'; then
            best="$line"
        fi
    done
    IFS=$'\t' read -r _ count compiles invocations _ devdir project plan total process <<<"$best"
    perk=$(awk -v p="$plan" -v c="$compiles" 'BEGIN { if (c > 0) printf "%.2f", p * 1000 / c; else print "-" }')
    printf '%-22s %7s %8s %11s %7s ms %7s ms %7s ms %7s ms %7s ms %7s ms\n' \
        "$name.xcodeproj" "$count" "$compiles" "$invocations" "$devdir" "$project" "$plan" "$total" "$process" "$perk"
done
