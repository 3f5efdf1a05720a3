#!/usr/bin/env bash
# Times settings resolution over a generated 20-level stack, then loads
# generated 10 MiB configuration files and shows their time and peak memory
# ("x file": how far the load raised the peak, as a multiple of the size):
# one of mixed lines as real files hold them, one of the shortest lines
# ("S1 = YES;"), where the cost of each setting beside its text shows most.
# Last, a file of 100,000 lines each adding to one setting, and one whose
# lines double the setting until it stops at the length limit.
#
# usage: bench/settings/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/settings"
source "$here/../prepare.sh"

require_built "$build/bin/bench_settings" "$build/bin/bench_xcconfig" "$build/bin/bench_chain"
"$build/bin/bench_settings" 3

echo
mkdir -p "$out"
printf '%-16s %10s %9s %10s %10s %10s %8s\n' "input" "bytes" "settings" "load" "peak KiB" "growth KiB" "x file"
# A fresh process for each, so the peak belongs to that load alone.
for input in "large.xcconfig mixed" "short.xcconfig short"; do
    read -r name shape <<<"$input"
    IFS=$'\t' read -r _ bytes settings load peak growth ratio < <("$build/bin/bench_xcconfig" "$out/$name" 10 "$shape")
    printf '%-16s %10s %9s %7s ms %10s %10s %8s\n' "$name" "$bytes" "$settings" "$load" "$peak" "$growth" "$ratio"
done

echo
printf '%-10s %8s %10s %10s %10s %10s %10s\n' "case" "lines" "bytes" "value" "load" "resolve" "growth KiB"
while IFS=$'\t' read -r name lines bytes value load resolve growth; do
    printf '%-10s %8s %10s %10s %7s ms %7s ms %10s\n' "$name" "$lines" "$bytes" "$value" "$load" "$resolve" "$growth"
done < <("$build/bin/bench_chain" 100000)
