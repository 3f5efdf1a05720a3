#!/usr/bin/env bash
# Times what the executors add to planning: the simple executor's ordering
# of every target's invocations, and the Ninja executor's generation of all
# Ninja files in process (the "-generate" path), with our own developer
# directory.
#
# usage: bench/execution/run.sh [BUILD_DIR]   (default: build beside bench/)
#
# Inputs come from the shared generator: 50 targets x 40 files and 500
# targets x 40 files, written once into bench/out/execution/, with their
# Objective-C sources renamed to C ones (our developer directory compiles
# C only), so every source is a planned compile. "plan" is every target's
# environment and phases, timed once (planning's cost, not the
# executors'); "order" the simple executor's ordering of all invocations;
# "ninja files" writing every Ninja file from the plans, the "-generate"
# path beyond planning: the aims are 50 ms for 50 targets and 500 ms for 500.
# "check" is what a build with nothing to do adds before Ninja starts: the
# size of every file written, and the digest of each but the Ninja files;
# "digest ninja" what reading and digesting the Ninja files would add to it.
# Seen on an 8-core machine, 2026-12-18: check 1.1 ms for 50 targets and
# 11 ms for 500 (2,500 files: 75 MB of Ninja files and 230 MB of header map
# pieces, checked by size); digest ninja 15 ms and 150 ms. Digesting the
# header map pieces as well cost about 500 ms for 500 targets.
# The files go below RUN_DIR (default bench/out/execution): set it to a
# folder in memory (/dev/shm) to leave the disk's write-back out.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
out="$here/../out/execution"
bench="$build/bin/bench_execution"
source "$here/../prepare.sh"

require_built "$bench"
require_generator
mkdir -p "$out"

# name targets files_per_target iterations
sizes=("big 50 40 10" "huge 500 40 3")

printf '%-16s %7s %11s %11s %10s %10s %12s %12s %10s %10s %12s\n' \
    "input" "targets" "invocations" "plan (once)" "order" "order mean" "ninja files" "files mean" "check" "check mean" "digest ninja"
for size in "${sizes[@]}"; do
    read -r name targets files iterations <<<"$size"
    bundle="$out/$name.xcodeproj"
    if [[ ! -f "$bundle/project.pbxproj" ]]; then
        generate_project "$bundle" "$targets" "$files"
        sed -i -e 's/sourcecode\.c\.objc/sourcecode.c.c/g' -e 's/\.m\([ ";]\)/.c\1/g' "$bundle/project.pbxproj"
    fi
    run="${RUN_DIR:-$out}/$name-run"
    rm -rf "$run"
    mkdir -p "$run"
    IFS=$'\t' read -r _ count invocations plan ordermin ordermean genmin genmean checkmin checkmean digest \
        < <("$bench" "$bundle" "$run" "$iterations" 2>/dev/null)
    printf '%-16s %7s %11s %8s ms %7s ms %7s ms %9s ms %9s ms %7s ms %7s ms %9s ms\n' \
        "$name.xcodeproj" "$count" "$invocations" "$plan" "$ordermin" "$ordermean" "$genmin" "$genmean" "$checkmin" "$checkmean" "$digest"
done
