#!/usr/bin/env bash
# Times settings resolution over a generated 20-level stack, then loads a
# generated 10 MiB configuration file and shows its time and peak memory
# ("x file": how far the load raised the peak, as a multiple of the size).
#
# usage: bench/settings/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/settings"
source "$here/../prepare.sh"

require_built "$build/bin/bench_settings" "$build/bin/bench_xcconfig"
"$build/bin/bench_settings" 3

echo
mkdir -p "$out"
printf '%-16s %10s %9s %10s %10s %10s %8s\n' "input" "bytes" "settings" "load" "peak KiB" "growth KiB" "x file"
# A fresh process, so the peak belongs to this load alone.
IFS=$'\t' read -r _ bytes settings load peak growth ratio < <("$build/bin/bench_xcconfig" "$out/large.xcconfig" 10)
printf '%-16s %10s %9s %7s ms %10s %10s %8s\n' "large.xcconfig" "$bytes" "$settings" "$load" "$peak" "$growth" "$ratio"
