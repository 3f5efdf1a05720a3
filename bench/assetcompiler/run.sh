#!/usr/bin/env bash
# Compiles generated catalogues of 200 image sets (PNG files at 1x, 2x and 3x)
# of growing image size, and prints one row per size.
#
# usage: bench/assetcompiler/run.sh [BUILD_DIR]   (default: the checkout's build folder)
#
# "compile ms" is the median of whole compiles through the driver (load,
# decode, convert, write Assets.car); "decode ms" the median of reading and
# decoding the same PNG files alone; "share" is decode over compile. The
# compile should grow linearly with the pixels and be dominated by decoding.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/assetcompiler"
bench="$build/bin/bench_assetcompiler"
source "$here/../prepare.sh"

require_built "$bench"
mkdir -p "$out"

sets=200
printf '%-10s %12s %11s %10s %7s %8s\n' "base px" "pixels" "compile ms" "decode ms" "share" "MP/s"
for size in 16 32 64; do
    catalog="$out/sets$sets-$size.xcassets"
    [[ -d "$catalog" ]] || "$bench" generate "$catalog" "$sets" "$size"
    mkdir -p "$out/compiled-$size"
    IFS=$'\t' read -r pixels compile decode share mps <<<"$("$bench" compile "$catalog" "$out/compiled-$size" 5)"
    printf '%-10s %12s %11s %10s %7s %8s\n' "$size" "$pixels" "$compile" "$decode" "$share" "$mps"
done
