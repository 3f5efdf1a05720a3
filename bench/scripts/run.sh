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
#   none     84 ms     557 ms       73 ms   1
#   chain1   92 ms     584 ms       90 ms   2
#   chain3   89 ms     741 ms       115 ms  4
#   chain10  101 ms    1218 ms      234 ms  11
# Each level of scripts adds one Ninja start to a no-op.
#
# A second table shows what one more start costs as the project grows:
# each start reads all the Ninja files. The tool comes after 0, 100 and
# 300 more tools; the no-op without scripts is set against the no-op after
# a chain of 5, and the difference shared among the 5 extra starts.
#
#   tools  ninja files  no-op   no-op after 5 scripts  per extra start
#   0      132 KB       73 ms   149 ms                 15 ms
#   100    2365 KB      114 ms  319 ms                 41 ms
#   300    6863 KB      209 ms  550 ms                 68 ms
# The cost of a start grows with the Ninja files it reads.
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

# project FOLDER LEVELS [TOOLS]: writes a project named Bench in FOLDER
# whose tool comes after a chain of LEVELS aggregate targets with a script
# each, and after TOOLS more tools (default none), each built from main.c.
project() {
    local folder=$1 levels=$2 tools=${3:-0}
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
    local n
    for ((n = 1; n <= tools; n++)); do
        objects+="BX_$n = {isa = PBXBuildFile; fileRef = F_main; };
SX_$n = {isa = PBXSourcesBuildPhase; files = (BX_$n, ); };
PX_$n = {isa = PBXFileReference; includeInIndex = 0; path = extra$n; sourceTree = BUILT_PRODUCTS_DIR; };
CX_${n}_Debug = {isa = XCBuildConfiguration; name = Debug; buildSettings = {PRODUCT_NAME = \"\$(TARGET_NAME)\"; }; };
CX_$n = {isa = XCConfigurationList; buildConfigurations = (CX_${n}_Debug, ); defaultConfigurationName = Debug; };
TX_$n = {isa = PBXNativeTarget; name = extra$n; productName = extra$n; productType = \"com.apple.product-type.tool\"; productReference = PX_$n; buildConfigurationList = CX_$n; buildPhases = (SX_$n, ); dependencies = (); buildRules = (); };
XX_$n = {isa = PBXContainerItemProxy; containerPortal = ROOT; proxyType = 1; remoteGlobalIDString = TX_$n; remoteInfo = extra$n; };
DX_$n = {isa = PBXTargetDependency; target = TX_$n; targetProxy = XX_$n; };
"
        targets+="TX_$n, "
        toolDependencies+="DX_$n, "
    done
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
    noop=$(noop_median 7 "$kind" "$folder")
    builds=$(grep -c '^build$' "$work/starts" || true)
    starts=$(wc -l <"$work/starts")
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$generate" "$first" "$noop" "$builds" "$starts"
done

# What one more Ninja start costs as the project grows: each start reads
# all the Ninja files. The tool comes after TOOLS more tools, without
# scripts and after a chain of 5; the cost of a start is the difference of
# their no-ops over the 5 extra starts.
echo
printf 'tools\tninja files KB\tno-op ms\tno-op after 5 scripts ms\tper extra start ms\n'
for tools in 0 100 300; do
    declare -A noop=()
    for levels in 0 5; do
        folder="$work/size$tools-chain$levels"
        project "$folder" "$levels" "$tools"
        timed "$folder" >/dev/null
        noop[$levels]=$(noop_median 5 "$(basename "$folder")" "$folder")
    done
    size=$(find "$work/home-size$tools-chain5" -name '*.ninja' -type f -exec cat {} + | wc -c)
    printf '%s\t%s\t%s\t%s\t%s\n' "$tools" "$((size / 1024))" "${noop[0]}" "${noop[5]}" "$(((noop[5] - noop[0]) / 5))"
done
