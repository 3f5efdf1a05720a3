#!/usr/bin/env bash
# Installs the Debian packages a mode needs (only those missing), builds, and
# runs the mode. Safe to run again: it rebuilds only what changed.
#
#   example  build the programs of the bundled example and run it
#   test     build everything, run every test and the example, build again
#            with clang under AddressSanitizer and UndefinedBehaviorSanitizer
#            (with the fuzz targets), run the tests there and each fuzz
#            target for ZENDREL_FUZZ_SECONDS (default 10) seconds; ends with
#            one line "N passed, N failed" counting every stage
set -euo pipefail

usage() {
    echo "usage: scripts/setup.sh example|test" >&2
    exit 2
}

[ $# -eq 1 ] || usage
mode=$1
case "$mode" in
    example | test) ;;
    *) usage ;;
esac
seconds=${ZENDREL_FUZZ_SECONDS:-10}
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "error: ZENDREL_FUZZ_SECONDS must be a positive whole number of seconds, not '$seconds'" >&2
    exit 2
fi
# How long, in all, to wait for the package manager while another process
# (often the system's own updates, just after start-up) holds its lock. At
# most nine digits, so that no sum of seconds outgrows the shell's numbers.
lock_wait=${ZENDREL_LOCK_WAIT_SECONDS:-600}
if ! [[ "$lock_wait" =~ ^[1-9][0-9]{0,8}$ ]]; then
    echo "error: ZENDREL_LOCK_WAIT_SECONDS must be a positive whole number of seconds, not '$lock_wait'" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# What builds and runs the programs: the compiler and build tools, expat
# under the property-list layer, libmd for MD5, libpng under the
# asset-catalogue compiler's PNG decoding; clang, which the developer
# directory of our own compiles and links with (ar and objcopy come with g++).
packages=(cmake ninja-build g++ clang libexpat1-dev libmd-dev libpng-dev bison flex)
if [ "$mode" = test ]; then
    # GoogleTest; clang with its sanitizer and fuzzer runtimes for the
    # sanitizer and fuzz builds; llvm's lipo and objdump for the tests that
    # build real Mach-O files; make for the legacy-target tests; lld for
    # the tests of links through another linker (gold comes with g++).
    packages+=(libgtest-dev llvm libclang-rt-14-dev make lld)
fi

# The seconds spent waiting for the lock so far, over every apt-get call.
lock_waited=0

# apt_get <arguments...>: apt-get, waiting while another process holds the
# package manager's lock, and saying so once, until lock_wait seconds have
# been spent waiting in all; no pause runs past that. Any other failure, a
# lock that may not be taken at all among them, ends at once with apt-get's
# own lines. apt-get speaks English here whatever the user's locale, as its
# lines are read to tell a held lock.
apt_get() {
    local errors status pause
    errors=$(mktemp)
    while :; do
        status=0
        LC_ALL=C LANGUAGE= apt-get "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -Eq 'Could not get lock .*(It is held by process|temporarily unavailable)' "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        if [ "$lock_waited" -ge "$lock_wait" ]; then
            cat "$errors" >&2
            rm -f "$errors"
            echo "error: the package manager stayed locked by another process for $lock_wait seconds; run again once it is done" >&2
            return 1
        fi
        [ "$lock_waited" -eq 0 ] && echo "waiting for the package manager: another process holds its lock (up to $lock_wait seconds)"
        pause=$((lock_wait - lock_waited < 5 ? lock_wait - lock_waited : 5))
        sleep "$pause"
        lock_waited=$((lock_waited + pause))
    done
}

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "error: missing Debian packages: ${missing[*]} (run as root, or install them and run again)" >&2
        return 1
    fi
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq && apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure <folder> [cmake options...]
configure() {
    local dir=$1
    shift
    cmake -S "$root" -B "$root/$dir" -G Ninja -DZENDREL_WERROR=ON "$@" >/dev/null
}

# build <folder> [target]
build() {
    cmake --build "$root/$1" -j "$jobs" ${2:+--target "$2"}
}

run_example() {
    install_missing
    configure build -DZENDREL_TESTS=OFF
    # Everything cmake --install puts in place, the example's programs
    # among them.
    build build installable
    bash "$root/scripts/example.sh" "$root/build"
}

# Each stage prints its verdict; the run ends with the count of all of them.
passed=0
failed=0
failures=()

# stage <name> <command...>: false when the command fails.
stage() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    if "$@"; then
        passed=$((passed + 1))
        echo "== $name: passed ($((SECONDS - start)) s)"
    else
        failed=$((failed + 1))
        failures+=("$name")
        echo "== $name: failed ($((SECONDS - start)) s)"
        return 1
    fi
}

# not_run <name> <reason>: a stage that could not run counts as failed.
not_run() {
    failed=$((failed + 1))
    failures+=("$1")
    echo "== $1: failed (not run: $2)"
}

ctest_in() {
    (cd "$root/$1" && ctest --output-on-failure -j "$jobs")
}

sanitizer_tests() {
    # Any sanitizer report ends the test process with a failure.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest_in build-asan
}

run_tests() {
    if ! stage "packages" install_missing; then
        echo "$passed passed, $failed failed"
        exit 1
    fi

    if stage "build" eval 'configure build -DZENDREL_TESTS=ON && build build'; then
        stage "tests" ctest_in build || true
        stage "example" bash "$root/scripts/example.sh" "$root/build" || true
    else
        not_run "tests" "build failed"
        not_run "example" "build failed"
    fi

    # One clang build serves both the sanitizer tests and the fuzz targets:
    # everything is compiled once with AddressSanitizer, UndefinedBehavior-
    # Sanitizer and the fuzzer's coverage instrumentation.
    local clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    if stage "sanitizer build" eval 'configure build-asan "${clang[@]}" -DZENDREL_TESTS=ON -DZENDREL_SANITIZE=ON -DZENDREL_FUZZ=ON && build build-asan all_tests && build build-asan all_fuzzers'; then
        stage "sanitizer tests" sanitizer_tests || true
        local target
        for target in "$root"/build-asan/fuzz/*; do
            [ -x "$target" ] || continue
            stage "fuzz $(basename "$target")" bash "$root/scripts/fuzz.sh" "$root/build-asan" "$seconds" "$(basename "$target")" || true
        done
    else
        not_run "sanitizer tests" "sanitizer build failed"
        not_run "fuzz targets" "sanitizer build failed"
    fi

    if [ ${#failures[@]} -gt 0 ]; then
        local IFS=,
        echo "failed stages: ${failures[*]}" | sed 's/,/, /g'
    fi
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

case "$mode" in
    example) run_example ;;
    test) run_tests ;;
esac
