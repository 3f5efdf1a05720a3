#!/usr/bin/env bash
# Times planning the compile of every source and the link of every target
# of a generated project (50 targets of 40 files, three in four of them
# Objective-C sources, the rest headers), once the target environments
# exist, with the macOS tools of our own developer directory. The header
# maps of all targets are timed apart. Times are processor time, fastest
# and mean of 20 rounds.
#
# usage: bench/compile/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/compile"
generator="$here/../../../shared/tools/gen_pbxproj.py"
bench="$build/bin/bench_compile"

if [[ ! -x "$bench" ]]; then
    echo "error: $bench not found; build the tree first (cmake --build $build)" >&2
    exit 1
fi
if [[ ! -f "$generator" ]]; then
    echo "error: project generator $generator not found" >&2
    exit 1
fi
bundle="$out/big.xcodeproj"
if [[ ! -f "$bundle/project.pbxproj" ]]; then
    mkdir -p "$bundle"
    python3 "$generator" "$bundle/project.pbxproj" 50 40 >/dev/null
fi

printf '%-16s %7s %7s %11s %14s %14s %14s\n' "input" "targets" "sources" "invocations" "compile+link" "(mean)" "header maps"
IFS=$'\t' read -r targets sources invocations fastest mean headermaps < <("$bench" "$bundle" 20)
printf '%-16s %7s %7s %11s %11s ms %11s ms %11s ms\n' "big.xcodeproj" "$targets" "$sources" "$invocations" "$fastest" "$mean" "$headermaps"
