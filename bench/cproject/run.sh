#!/usr/bin/env bash
# Builds one generated C project twice over, with zendrel (Ninja executor)
# and with CMake + Ninja, and prints the two side by side; then times
# zendrel -list and -showBuildSettings as whole processes.
#
# usage: bench/cproject/run.sh [BUILD_DIR]   (default: build beside bench/)
#
# The project comes from the shared generator gen_cproject.py: 50 static
# libraries of 40 sources each and a tool that links them all, written as
# Synth.xcodeproj and as a CMakeLists.txt for the same files. Both sides use
# clang and Ninja's default parallelism, and compile as zendrel's release
# configuration does (-Os -g; CMake is given the same flags).
# "generation" is writing the Ninja files (zendrel -generate against CMake's
# configure and generate); "full build" builds everything from nothing;
# "no-op build" runs again with nothing changed; "header rebuild" follows a
# touch of one library's header. -list and -showBuildSettings (of the first
# target alone) run on gen_pbxproj.py projects of 50 and 500 targets, cold
# processes with the developer directory loaded each time.
#
# zendrel's columns read "n/a" while its build, list and show-build-settings
# actions are not available.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
tools="$(cd "$here/../../../shared/tools" 2>/dev/null && pwd || true)"
out="$(cd "$here/.." && pwd)/out/cproject"
zendrel="$build/bin/zendrel"
developer="$(cd "$here/../../tests/fixtures/developer" && pwd)"
sdk=linux

source "$here/../prepare.sh"
require_built "$zendrel"
if [[ -z "$tools" || ! -f "$tools/gen_cproject.py" || ! -f "$tools/gen_pbxproj.py" ]]; then
    echo "error: generators gen_cproject.py and gen_pbxproj.py not found in ../shared/tools" >&2
    exit 1
fi
require_installed cmake ninja clang python3

rm -rf "$out"
mkdir -p "$out/home"
log="$out/log.txt"
: >"$log"

# zendrel runs with a home folder of its own (its derived data goes there)
# and our developer directory.
run_zendrel() {
    env HOME="$out/home" DEVELOPER_DIR="$developer" "$zendrel" "$@"
}

# timed VARIABLE COMMAND...: runs the command with its output in the log,
# stores the elapsed milliseconds in VARIABLE; fails the script when the
# command fails.
timed() {
    local variable=$1
    shift
    local start end
    echo "\$ $*" >>"$log"
    start=$(now_ns)
    if ! "$@" >>"$log" 2>&1; then
        echo "error: command failed: $* (see $log)" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
    end=$(now_ns)
    printf -v "$variable" '%s' "$(( (end - start) / 1000000 ))"
}

# check_output PROGRAM: the tool prints what the generator expects.
check_output() {
    local got expected
    got=$("$1")
    expected=$(cat "$project/EXPECTED_OUTPUT")
    if [[ "$got" != "$expected" ]]; then
        echo "error: $1 printed '$got', expected '$expected'" >&2
        exit 1
    fi
}

project="$out/synth"
python3 "$tools/gen_cproject.py" "$project" 50 40 >/dev/null

available=yes
probe=$(run_zendrel -list -project "$project/Synth.xcodeproj" 2>&1 || true)
if [[ "$probe" == *"not available yet"* ]]; then
    available=no
fi

# CMake and Ninja.
cmake_build="$out/cmake-build"
timed cmake_generate env CC=clang cmake -G Ninja -S "$project" -B "$cmake_build" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS_RELEASE=-Os -g"
timed cmake_full ninja -C "$cmake_build"
check_output "$cmake_build/app"
timed cmake_noop ninja -C "$cmake_build"
touch "$project/m025/m025.h"
timed cmake_header ninja -C "$cmake_build"
check_output "$cmake_build/app"

# zendrel with its Ninja executor, from scratch (the header touched above is
# older than everything zendrel builds).
zendrel_generate=n/a zendrel_full=n/a zendrel_noop=n/a zendrel_header=n/a
if [[ $available == yes ]]; then
    request=(-project "$project/Synth.xcodeproj" -target app -sdk "$sdk" -executor ninja)
    timed zendrel_generate run_zendrel "${request[@]}" -generate
    timed zendrel_full run_zendrel "${request[@]}"
    app=$(find "$out/home" -path '*/Build/Products/*/app' -type f | head -n 1)
    if [[ -z "$app" ]]; then
        echo "error: zendrel built no app below $out/home" >&2
        exit 1
    fi
    check_output "$app"
    timed zendrel_noop run_zendrel "${request[@]}"
    touch "$project/m025/m025.h"
    timed zendrel_header run_zendrel "${request[@]}"
    check_output "$app"
fi

ratio() {
    if [[ $1 == n/a || $2 == n/a || $1 -eq 0 ]]; then
        echo "-"
    else
        awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1fx", b / a }'
    fi
}

difference() {
    if [[ $1 == n/a ]]; then
        echo "-"
    else
        printf '%+d ms' "$(( $1 - $2 ))"
    fi
}

echo "Synth: 50 libraries x 40 sources + app ($(nproc) cores)"
printf '%-22s %12s %14s %14s %14s\n' "step" "zendrel" "cmake+ninja" "cmake/zendrel" "zendrel-cmake"
row() {
    local label=$1 mine=$2 theirs=$3
    local shown=$mine
    [[ $mine == n/a ]] || shown="$mine ms"
    printf '%-22s %12s %14s %14s %14s\n' "$label" "$shown" "$theirs ms" "$(ratio "$mine" "$theirs")" "$(difference "$mine" "$theirs")"
}
row "generation" "$zendrel_generate" "$cmake_generate"
row "full build" "$zendrel_full" "$cmake_full"
row "no-op build" "$zendrel_noop" "$cmake_noop"
row "header rebuild" "$zendrel_header" "$cmake_header"
if [[ $available == no ]]; then
    echo "(zendrel: the build command is not available yet)"
fi

# Whole-process times of -list and -showBuildSettings.
echo
printf '%-22s %8s %12s %12s\n' "command" "targets" "mean" "min"
for size in "50 40" "500 40"; do
    read -r targets files <<<"$size"
    bundle="$out/list$targets/Synth$targets.xcodeproj"
    mkdir -p "$bundle"
    python3 "$tools/gen_pbxproj.py" "$bundle/project.pbxproj" "$targets" "$files" >/dev/null
    for action in list settings; do
        case $action in
            list) label="-list"; arguments=(-list -project "$bundle") ;;
            settings) label="-showBuildSettings"; arguments=(-showBuildSettings -project "$bundle" -target Module000) ;;
        esac
        if [[ $available == no ]]; then
            printf '%-22s %8s %12s %12s\n' "$label" "$targets" "n/a" "n/a"
            continue
        fi
        if ! run_zendrel "${arguments[@]}" >/dev/null 2>>"$log"; then
            echo "error: zendrel ${arguments[*]} failed (see $log)" >&2
            exit 1
        fi
        if command -v hyperfine >/dev/null; then
            json="$out/hyperfine-$action-$targets.json"
            hyperfine -N --warmup 3 --runs 30 --export-json "$json" \
                "env HOME=$out/home DEVELOPER_DIR=$developer $zendrel ${arguments[*]}" >/dev/null 2>>"$log"
            read -r mean min < <(python3 -c 'import json, sys; r = json.load(open(sys.argv[1]))["results"][0]; print("%.1f %.1f" % (r["mean"] * 1000, r["min"] * 1000))' "$json")
        else
            runs=30 total=0 min=
            for _ in $(seq "$runs"); do
                start=$(now_ns)
                run_zendrel "${arguments[@]}" >/dev/null 2>&1
                elapsed=$(( ($(now_ns) - start) / 1000 ))
                total=$(( total + elapsed ))
                if [[ -z $min || $elapsed -lt $min ]]; then min=$elapsed; fi
            done
            mean=$(awk -v t="$total" -v n="$runs" 'BEGIN { printf "%.1f", t / n / 1000 }')
            min=$(awk -v m="$min" 'BEGIN { printf "%.1f", m / 1000 }')
        fi
        printf '%-22s %8s %9s ms %9s ms\n' "$label" "$targets" "$mean" "$min"
    done
done
