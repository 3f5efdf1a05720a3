#!/usr/bin/env bash
# The cost of Run Script phases that other targets come after, under the
# Ninja executor. Four projects of one command-line tool, one C file:
# "none" has no script phase (the baseline); "chain1", "chain3" and
# "chain10" make the tool depend on a chain of 1, 3 and 10 aggregate
# targets, each depending on the one before, each with one Run Script phase
# that copies an input file to $(DERIVED_FILE_DIR)/out.txt (declared, so the
# script does not run on every build). For each: the time to write the
# Ninja files (-generate), the first build, a no-op build (the median of 7),
# and the Ninja runs of the last no-op build, counted by a wrapper "ninja"
# first in PATH: "ninja builds" are the runs that build, "ninja starts"
# every start (with "--version" and "-t" tool runs). Aim: "none" runs Ninja
# once; a no-op with a chain of scripts costs at most one extra Ninja start
# per level of the chain.
#
# Seen on an 8-core Debian 12 machine (ext4, Ninja 1.11.1), 2026-12-17:
#   project  generate  first build  no-op   ninja builds
#   none     73 ms     479 ms       73 ms   1
#   chain1   87 ms     561 ms       86 ms   2
#   chain3   95 ms     750 ms       123 ms  4
#   chain10  107 ms    1182 ms      244 ms  11
# Each level of scripts adds one Ninja start, about 15 ms, to a no-op.
#
# usage: bench/scripts/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
zendrel="$build/bin/zendrel"
developer="$(cd "$here/../../tests/fixtures/developer" && pwd)"
source "$here/../prepare.sh"
require_built "$zendrel"
require_installed ninja clang
real_ninja="$(command -v ninja)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The wrapper appends one line per start to the file named by
# BENCH_NINJA_STARTS: "build", or "other" for --version and -t runs.
mkdir -p "$work/bin"
cat >"$work/bin/ninja" <<EOF
#!/bin/sh
kind=build
for argument in "\$@"; do
    case \$argument in
        --version|-t) kind=other ;;
    esac
done
if [ -n "\${BENCH_NINJA_STARTS:-}" ]; then
    echo "\$kind" >>"\$BENCH_NINJA_STARTS"
fi
exec "$real_ninja" "\$@"
EOF
chmod +x "$work/bin/ninja"
# One PATH for every run: it is part of the build's environment.
path="$work/bin:$PATH"

# project FOLDER LEVELS: writes a project named Bench in FOLDER whose tool
# comes after a chain of LEVELS aggregate targets with a script each.
project() {
    local folder=$1 levels=$2
    mkdir -p "$folder"
    printf 'input\n' >"$folder/in.txt"
    local objects='F_in = {isa = PBXFileReference; path = in.txt; sourceTree = "<group>"; };'
    objects+=$'\n'
    local targets="" dependency=""
    local level
    for ((level = 1; level <= levels; level++)); do
        local dependencies=""
        if [[ -n $dependency ]]; then
            dependencies="$dependency, "
        fi
        objects+="SP_$level = {isa = PBXShellScriptBuildPhase; buildActionMask = 2147483647; files = (); inputPaths = (\"\$(SRCROOT)/in.txt\", ); outputPaths = (\"\$(DERIVED_FILE_DIR)/out.txt\", ); name = \"Step $level\"; runOnlyForDeploymentPostprocessing = 0; shellPath = /bin/sh; shellScript = \"cp \\\"\$SCRIPT_INPUT_FILE_0\\\" \\\"\$SCRIPT_OUTPUT_FILE_0\\\"\\n\"; };
CA_${level}_Debug = {isa = XCBuildConfiguration; name = Debug; buildSettings = {PRODUCT_NAME = \"\$(TARGET_NAME)\"; }; };
CA_$level = {isa = XCConfigurationList; buildConfigurations = (CA_${level}_Debug, ); defaultConfigurationName = Debug; };
A_$level = {isa = PBXAggregateTarget; name = step$level; productName = step$level; buildConfigurationList = CA_$level; buildPhases = (SP_$level, ); dependencies = ($dependencies); };
X_$level = {isa = PBXContainerItemProxy; containerPortal = ROOT; proxyType = 1; remoteGlobalIDString = A_$level; remoteInfo = step$level; };
D_$level = {isa = PBXTargetDependency; target = A_$level; targetProxy = X_$level; };
"
        targets+="A_$level, "
        dependency="D_$level"
    done
    local toolDependencies=""
    if [[ -n $dependency ]]; then
        toolDependencies="$dependency, "
    fi
    write_tool_project "$folder" "$objects" "S, " "F_in, " "$toolDependencies" "$targets"
}


# timed FOLDER ARGUMENTS...: runs zendrel on the tool of FOLDER, prints the
# elapsed milliseconds; fails the script when zendrel fails. Ninja's starts
# go to $work/starts.
timed() {
    local folder=$1
    shift
    local start end
    : >"$work/starts"
    start=$(now_ns)
    if ! (cd "$folder" && env HOME="$work/home-$(basename "$folder")" DEVELOPER_DIR="$developer" PATH="$path" \
        BENCH_NINJA_STARTS="$work/starts" \
        "$zendrel" -target tool -configuration Debug -sdk linux -executor ninja "$@" >"$work/last.log" 2>&1); then
        echo "error: zendrel ${*:-build} failed in $folder" >&2
        tail -n 20 "$work/last.log" >&2
        exit 1
    fi
    end=$(now_ns)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf 'project\tgenerate ms\tfirst build ms\tno-op ms\tninja builds\tninja starts\n'
for kind in none chain1 chain3 chain10; do
    folder="$work/$kind"
    levels=0
    if [[ $kind == chain* ]]; then
        levels=${kind#chain}
    fi
    project "$folder" "$levels"
    generate=$(timed "$folder" -generate)
    first=$(timed "$folder")
    tool=$(find "$work/home-$kind" -path '*/Build/Products/*/tool' -type f | head -n 1)
    if [[ -z $tool ]]; then
        echo "error: the first build of $kind made no tool below $work/home-$kind" >&2
        exit 1
    fi
    outputs=$(find "$work/home-$kind" -name out.txt -type f | wc -l)
    if [[ $outputs -ne $levels ]]; then
        echo "error: the first build of $kind wrote $outputs script outputs, expected $levels" >&2
        exit 1
    fi
    noops=()
    for ((run = 0; run < 7; run++)); do
        noops+=("$(timed "$folder")")
    done
    if ! grep -q "no work to do" "$work/last.log"; then
        echo "error: the last build of $kind was not a no-op" >&2
        cat "$work/last.log" >&2
        exit 1
    fi
    noop=$(printf '%s\n' "${noops[@]}" | median)
    builds=$(grep -c '^build$' "$work/starts" || true)
    starts=$(wc -l <"$work/starts")
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$generate" "$first" "$noop" "$builds" "$starts"
done
