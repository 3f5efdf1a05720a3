#!/usr/bin/env bash
# Start-up cost of builtin-copy, which a build starts once per resource:
# one small file copied by builtin-copy and by /bin/cp, timed in one run.
# Aim: builtin-copy within 2 ms of cp.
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
if ! command -v hyperfine >/dev/null; then
    echo "error: hyperfine not found" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/builtin" "$work/cp"
printf 'a small resource\n' >"$work/small.txt"

hyperfine --shell=none --warmup 20 --runs 300 --style basic \
    --command-name "builtin-copy" "$program $work/small.txt $work/builtin" \
    --command-name "cp" "/bin/cp $work/small.txt $work/cp/"
