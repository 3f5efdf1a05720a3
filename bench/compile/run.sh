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
bench="$build/bin/bench_compile"
source "$here/../prepare.sh"

require_built "$bench"
require_generator
bundle="$out/big.xcodeproj"
generate_project "$bundle" 50 40

printf '%-16s %7s %7s %11s %14s %14s %14s\n' "input" "targets" "sources" "invocations" "compile+link" "(mean)" "header maps"
IFS=$'\t' read -r targets sources invocations fastest mean headermaps < <("$bench" "$bundle" 20 2>/dev/null)
printf '%-16s %7s %7s %11s %11s ms %11s ms %11s ms\n' "big.xcodeproj" "$targets" "$sources" "$invocations" "$fastest" "$mean" "$headermaps"
