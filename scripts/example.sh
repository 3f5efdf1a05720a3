#!/usr/bin/env bash
# The main job on the bundled example. Until the build command exists this
# runs the project's programs that are built on the example's files.
set -euo pipefail
build=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
echo "zendrel: built into $build"
ls "$build/bin"
