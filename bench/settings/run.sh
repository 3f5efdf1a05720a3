#!/usr/bin/env bash
# Times settings resolution over a generated 20-level stack.
#
# usage: bench/settings/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
"$build/bin/bench_settings" 3
