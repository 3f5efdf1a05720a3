#!/usr/bin/env bash
# The main job on the bundled example: zendrel builds the Sample project
# (tests/fixtures/projects/Sample: the Greeter tool and the GreetKit static
# library) with the developer directory of our own (tests/fixtures/developer)
# through its Ninja executor, then runs the program that comes out. Builds
# only the programs it needs, in the given configured build folder.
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

# zendrel and the companions its Ninja files run beside it.
programs=(zendrel prereqconv
    builtin-copy builtin-copyPlist builtin-copyStrings builtin-copyTiff builtin-infoPlistUtility
    builtin-lsRegisterURL builtin-productPackagingUtility builtin-validationUtility
    builtin-embeddedBinaryValidationUtility)
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${programs[@]}"

# A copy of the project, and a home folder of its own for the derived data.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/tests/fixtures/projects/Sample" "$work/Sample"
mkdir "$work/home"
export HOME="$work/home"
export DEVELOPER_DIR="$root/tests/fixtures/developer"
cd "$work/Sample"

echo
echo "== zendrel -list"
"$build/bin/zendrel" -list

# The project asks for the macOS SDK, as real ones do; -sdk linux builds it
# with the host's clang and ar.
echo
echo "== zendrel -sdk linux -executor ninja -target Greeter -target GreetKit"
"$build/bin/zendrel" -sdk linux -executor ninja -target Greeter -target GreetKit

products="$HOME/Library/Developer/Xcode/DerivedData"
greeter=$(find "$products" -path '*/Build/Products/*' -name Greeter -type f | head -n 1)
if [ -z "$greeter" ]; then
    echo "error: the build left no Greeter program below $products" >&2
    exit 1
fi
echo
echo "== the program zendrel built: ${greeter#"$HOME/"}"
"$greeter"

echo
echo "== zendrel again: nothing to do"
"$build/bin/zendrel" -sdk linux -executor ninja -target Greeter -target GreetKit
