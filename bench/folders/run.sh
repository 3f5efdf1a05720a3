#!/usr/bin/env bash
# The cost of following what a copied folder holds under the Ninja
# executor. Two projects of one command-line tool, one C file each: "plain"
# copies nothing; "folder" also copies a folder reference of 10,000 files in
# 100 folders with a Copy Files phase. For each: the time to write the Ninja
# files, the first build, a no-op build (the median of 7) and the size of
# the Ninja files and of Ninja's dependency log, where the copy's list of
# what it read is kept. Aim: the no-op of "folder" stays within a few tens
# of milliseconds of "plain", and the Ninja files do not grow with the
# folder.
#
# Seen on an 8-core Debian 12 machine (ext4, Ninja 1.11.1), 2026-12-17:
#   project  generate  first build  no-op   ninja files  ninja deps
#   plain    54 ms     258 ms       37 ms   20 KB        1 KB
#   folder   40 ms     1116 ms      109 ms  22 KB        473 KB
# Ninja's own share of the folder's no-op: about 35 ms to stat the 10,100
# entries and 25 ms to load its dependency log.
#
# usage: bench/folders/run.sh [BUILD_DIR]   (default: build beside bench/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
zendrel="$build/bin/zendrel"
developer="$(cd "$here/../../tests/fixtures/developer" && pwd)"
source "$here/../prepare.sh"
require_built "$zendrel"
require_installed ninja clang

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# project FOLDER WITH_COPY: writes a project named Bench in FOLDER.
project() {
    local folder=$1 copy=$2
    local phases="S, " files="" objects=""
    if [[ $copy == yes ]]; then
        for ((d = 0; d < 100; d++)); do
            mkdir -p "$folder/assets/d$d"
            for ((f = 0; f < 100; f++)); do
                printf '%s %s\n' "$d" "$f" >"$folder/assets/d$d/f$f.txt"
            done
        done
        objects='F_assets = {isa = PBXFileReference; lastKnownFileType = folder; path = assets; sourceTree = "<group>"; };
B_assets = {isa = PBXBuildFile; fileRef = F_assets; };
CF = {isa = PBXCopyFilesBuildPhase; dstPath = out; dstSubfolderSpec = 16; files = (B_assets, ); runOnlyForDeploymentPostprocessing = 0; };'
        phases="S, CF, "
        files="F_assets, "
    fi
    write_tool_project "$folder" "$objects" "$phases" "$files" "" ""
}

# timed FOLDER ARGUMENTS...: runs zendrel in FOLDER, prints the elapsed
# milliseconds; fails the script when zendrel fails.
timed() {
    local folder=$1
    shift
    local start end
    start=$(now_ns)
    if ! (cd "$folder" && env HOME="$work/home-$(basename "$folder")" DEVELOPER_DIR="$developer" \
        "$zendrel" -configuration Debug -sdk linux -executor ninja "$@" >"$work/last.log" 2>&1); then
        echo "error: zendrel $* failed in $folder" >&2
        tail -n 20 "$work/last.log" >&2
        exit 1
    fi
    end=$(now_ns)
    echo $(((end - start) / 1000000))
}

printf 'project\tgenerate ms\tfirst build ms\tno-op ms\tninja files KB\tninja deps KB\n'
for kind in plain folder; do
    folder="$work/$kind"
    project "$folder" "$([[ $kind == folder ]] && echo yes || echo no)"
    generate=$(timed "$folder" -generate)
    first=$(timed "$folder")
    noop=$(noop_median 7 "$kind" "$folder")
    ninja_kb=$(find "$work/home-$kind" -name '*.ninja' -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s / 1024 }')
    deps_kb=$(find "$work/home-$kind" -name .ninja_deps -printf '%s\n' | awk '{ s += $1 } END { printf "%d", s / 1024 }')
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$generate" "$first" "$noop" "$ninja_kb" "$deps_kb"
done
