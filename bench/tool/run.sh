#!/usr/bin/env bash
# Times planning the compile command lines of a 2,000-file target with a
# generated compiler specification of a real C compiler's size.
#
# usage: bench/tool/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
"$build/bin/bench_tool" 2000 3
