#!/usr/bin/env bash
# The main job on the bundled example (tests/fixtures/example): runs the
# built programs on its files and shows what they write.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
example="$root/tests/fixtures/example"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "== prereqconv: compiler dependency file -> Ninja depfile"
(cd "$example" && "$build/bin/prereqconv" --name main.o --output "$out/main.ninja.d" makefile:main.d)
cat "$out/main.ninja.d"

echo
echo "== packlistdump: bill-of-materials archive"
"$build/bin/packlistdump" "$root/tests/fixtures/bom/branched-tree.bom"
