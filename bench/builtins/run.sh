#!/usr/bin/env bash
# Folders 200, 400 and 800 levels deep, each copied once by builtin-copy:
# the time should grow about with the square of the depth (the system walks
# every level's path), not with its cube.
# Then the start-up cost of builtin-copy, which a build starts once per
# resource: one small file copied by builtin-copy and by /bin/cp, timed in
# one run. Aim: builtin-copy within 2 ms of cp.
#
# usage: bench/builtins/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
program="$build/bin/builtin-copy"
if [[ ! -x "$program" ]]; then
    echo "error: $program not built" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf 'depth\tms\n'
for depth in 200 400 800; do
    tree="$work/deep$depth/Deep"
    path="$tree"
    for ((level = 0; level < depth; level++)); do
        path="$path/d"
    done
    mkdir -p "$path"
    printf 'bottom\n' >"$path/last.txt"
    start=$(date +%s%N)
    "$program" "$tree" "$work/deep$depth/out"
    end=$(date +%s%N)
    printf '%s\t%s\n' "$depth" $(((end - start) / 1000000))
done
echo

if ! command -v hyperfine >/dev/null; then
    echo "error: hyperfine not found" >&2
    exit 1
fi
mkdir -p "$work/builtin" "$work/cp"
printf 'a small resource\n' >"$work/small.txt"

hyperfine --shell=none --warmup 20 --runs 300 --style basic \
    --command-name "builtin-copy" "$program $work/small.txt $work/builtin" \
    --command-name "cp" "/bin/cp $work/small.txt $work/cp/"
