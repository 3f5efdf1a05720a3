#!/usr/bin/env bash
# Whole-process costs beside warm in-process times.
#
# usage: bench/process/run.sh [BUILD_DIR]   (default: build beside bench/)
#
# Each row runs a program as fresh processes (bench_process) and reports the
# median wall time, the median count of minor page faults (first touches of
# fresh pages) and the largest peak resident memory. "warm ms" is the same
# work repeated inside one process (median after a first, cold run); "x warm"
# is the process time over it. "x file" is how far the peak memory rose above
# that of a process that reads nothing ("bench_once none"), over the input's
# size. "x model" is the same for a project over a process that opens a
# one-file project instead: the model's own memory, without the code and
# libraries that any opening of a project brings in. Start-up rows compare
# our programs with /bin/true.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/process"
runner="$build/bin/bench_process"
once="$build/bin/bench_once"
runs=${RUNS:-30}
source "$here/../prepare.sh"

require_built "$runner" "$once"
require_generator
mkdir -p "$out"

# name targets files_per_target
for size in "tiny 1 1" "big 50 40" "huge 500 40"; do
    read -r name targets files <<<"$size"
    generate_project "$out/$name.xcodeproj" "$targets" "$files"
done

printf '%-34s %9s %9s %9s %8s %9s %9s %8s %8s\n' "process" "median ms" "best ms" "warm ms" "x warm" "faults" "peak KiB" "x file" "x model"

# label, input file (or -), warm-command (or -), then the program and its arguments
row() {
    local label=$1 input=$2 warm=$3
    shift 3
    local median best minor major peak
    IFS=$'\t' read -r median best minor major peak < <("$runner" "$runs" "$@")
    local warmms="-" ratio="-" perfile="-" permodel="-"
    if [[ "$warm" != "-" ]]; then
        warmms=$($warm 2>/dev/null)
        ratio=$(awk -v a="$median" -v b="$warmms" 'BEGIN { printf "%.1f", a / b }')
    fi
    if [[ "$input" != "-" ]]; then
        perfile=$(awk -v p="$peak" -v b="$baseline" -v s="$(stat -c %s "$input")" 'BEGIN { printf "%.1f", (p - b) * 1024 / s }')
        if [[ "$*" == *" project "* && -n "$model_baseline" ]]; then
            permodel=$(awk -v p="$peak" -v b="$model_baseline" -v s="$(stat -c %s "$input")" 'BEGIN { printf "%.1f", (p - b) * 1024 / s }')
        fi
    fi
    printf '%-34s %9s %9s %9s %8s %9s %9s %8s %8s\n' "$label" "$median" "$best" "$warmms" "$ratio" "$minor" "$peak" "$perfile" "$permodel"
    last_peak=$peak
}

baseline=0
model_baseline=

row "/bin/true" - - /bin/true
row "bench_once none (our libraries)" - - "$once" none
baseline=$last_peak
for variant in shared static; do
    if [[ -x "$build/bin/bench_start_$variant" ]]; then
        row "C++ runtime alone, $variant" - - "$build/bin/bench_start_$variant"
    fi
done
if [[ -x "$build/bin/prereqconv" ]]; then
    row "prereqconv --version" - - "$build/bin/prereqconv" --version
fi
if [[ -x "$build/bin/bench_prereqconv_static" ]]; then
    row "prereqconv --version, static C++" - - "$build/bin/bench_prereqconv_static" --version
fi
row "open tiny.xcodeproj (project)" - - "$once" project "$out/tiny.xcodeproj"
model_baseline=$last_peak
for name in big huge; do
    bundle="$out/$name.xcodeproj"
    file="$bundle/project.pbxproj"
    row "read $name.pbxproj (plist)" "$file" "$once plist $file 20" "$once" plist "$file"
    # The same tree in the other encodings, when bench_plist can write them.
    for format in xml binary; do
        converted="$out/$name.$format.plist"
        if [[ -x "$build/bin/bench_plist" ]] && { [[ -f "$converted" ]] || "$build/bin/bench_plist" convert "$file" "$converted" "$format" 2>/dev/null; }; then
            row "read $name.$format.plist" "$converted" "$once plist $converted 20" "$once" plist "$converted"
        fi
    done
    row "open $name.xcodeproj (project)" "$file" "$once project $bundle 20" "$once" project "$bundle"
done
