#!/usr/bin/env bash
# The main job on the bundled example (tests/fixtures/example and the
# developer directory of our own, tests/fixtures/developer): builds only the
# programs it runs, in the given configured build folder, then runs them and
# shows what they write.
set -euo pipefail

usage() {
    echo "usage: scripts/example.sh BUILD_DIR   (a folder configured with cmake -G Ninja)" >&2
    exit 2
}
[ $# -eq 1 ] || usage
if [ ! -f "$1/CMakeCache.txt" ]; then
    echo "error: '$1' is not a configured build folder (configure it with: cmake -S . -B $1 -G Ninja)" >&2
    exit 2
fi

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
example="$root/tests/fixtures/example"
programs=(prereqconv packlistdump toolfetch)

cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${programs[@]}"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo
echo "== prereqconv: compiler dependency file -> Ninja depfile"
(cd "$example" && "$build/bin/prereqconv" --name main.o --output "$out/main.ninja.d" makefile:main.d)
cat "$out/main.ninja.d"

echo
echo "== packlistdump: bill-of-materials archive"
"$build/bin/packlistdump" "$root/tests/fixtures/bom/branched-tree.bom"

echo
echo "== toolfetch: the default SDK and a tool of the developer directory of our own"
export DEVELOPER_DIR="$root/tests/fixtures/developer"
"$build/bin/toolfetch" --show-sdk-path
# The system's /usr/bin is never searched itself; on Debian 12 /bin holds the same files.
"$build/bin/toolfetch" -find cc || echo "(cc is in no folder of PATH but /usr/bin)"
"$build/bin/toolfetch" sh -c 'echo "a tool run by toolfetch sees SDKROOT=$SDKROOT"'
