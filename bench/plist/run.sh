#!/usr/bin/env bash
# Runs the benchmarks and prints one table per area.
#
# usage: bench/plist/run.sh [BUILD_DIR]   (default: the checkout's build folder)
#
# Property lists: generates project files of two sizes, converts them to XML
# and binary with our own writers, then times our reader (identify + read +
# free through Format<Any>) on each, and Python's plistlib on the XML and
# binary files in the same run for comparison, and expat alone on the XML
# files (the floor under our XML reader). Then the XML and binary writers. "first" is the first read of
# the process (fresh heap: its time includes faulting in the pages of the
# tree, like the single read of a build); median and best are over the
# repeated reads that follow, and MB/s is at the median.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out"
bench_plist="$build/bin/bench_plist"
source "$here/../prepare.sh"

require_built "$bench_plist"
require_generator
mkdir -p "$out"

# name targets files_per_target iterations
sizes=("big 50 40 50" "huge 500 40 5")

printf '%-22s %-9s %10s %9s %11s %9s %8s\n' "input" "reader" "bytes" "first ms" "median ms" "best ms" "MB/s"
for size in "${sizes[@]}"; do
    read -r name targets files iterations <<<"$size"
    ascii="$out/$name.pbxproj"
    [[ -f "$ascii" ]] || python3 "$generator" "$ascii" "$targets" "$files" >/dev/null

    inputs=("$ascii")
    for format in xml binary; do
        converted="$out/$name.$format.plist"
        if "$bench_plist" convert "$ascii" "$converted" "$format" 2>"$out/convert.err"; then
            inputs+=("$converted")
        else
            echo "note: no $format rows: $(cat "$out/convert.err")" >&2
        fi
    done

    for input in "${inputs[@]}"; do
        if line=$("$bench_plist" read "$input" "$iterations"); then
            IFS=$'\t' read -r _ bytes _ first median best mbs <<<"$line"
            printf '%-22s %-9s %10s %9s %11s %9s %8s\n' "$(basename "$input")" "zendrel" "$bytes" "$first" "$median" "$best" "$mbs"
        else
            printf '%-22s %-9s %10s\n' "$(basename "$input")" "zendrel" "failed"
        fi
        if [[ "$input" == *.xml.plist ]]; then
            # expat alone on the same bytes: the floor under the XML reader.
            if line=$("$bench_plist" expat "$input" "$iterations"); then
                IFS=$'\t' read -r _ bytes _ first median best mbs <<<"$line"
                printf '%-22s %-9s %10s %9s %11s %9s %8s\n' "$(basename "$input")" "expat" "$bytes" "$first" "$median" "$best" "$mbs"
            fi
        fi
        if [[ "$input" != "$ascii" ]]; then
            python3 - "$input" "$iterations" <<'PY'
import os, plistlib, sys, time
path, iterations = sys.argv[1], int(sys.argv[2])
data = open(path, "rb").read()
start = time.perf_counter()
plistlib.loads(data)
first = time.perf_counter() - start
times = []
for _ in range(iterations):
    start = time.perf_counter()
    plistlib.loads(data)
    times.append(time.perf_counter() - start)
times.sort()
median, best = times[len(times) // 2], times[0]
print("%-22s %-9s %10d %9.3f %11.3f %9.3f %8.1f" % (os.path.basename(path), "plistlib", len(data), first * 1e3, median * 1e3, best * 1e3, len(data) / 1e6 / median))
PY
        fi
    done
done

# The writers, on the tree of each generated file; MB/s of output.
echo
printf '%-22s %-9s %10s %9s %11s %9s %8s\n' "input" "writer" "out bytes" "first ms" "median ms" "best ms" "MB/s"
for size in "${sizes[@]}"; do
    read -r name targets files iterations <<<"$size"
    for format in binary xml; do
        if line=$("$bench_plist" write "$out/$name.pbxproj" "$format" "$iterations"); then
            IFS=$'\t' read -r _ bytes _ first median best mbs <<<"$line"
            printf '%-22s %-9s %10s %9s %11s %9s %8s\n' "$name.pbxproj" "$format" "$bytes" "$first" "$median" "$best" "$mbs"
        fi
    done
done
