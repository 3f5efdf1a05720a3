#!/usr/bin/env bash
# Installs what zendrel needs on Debian 12, builds it, and then either runs the
# bundled example ("example") or every test ("test"). Safe to run again: it
# installs only what is missing and rebuilds only what changed.
set -euo pipefail

mode=${1:-example}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
    cmake ninja-build g++ clang llvm libclang-rt-14-dev
    libgtest-dev libgmock-dev
    libexpat1-dev libmd-dev zlib1g-dev libpng-dev
    python3
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# build <folder> [cmake options...]
build() {
    local dir=$1; shift
    cmake -S "$root" -B "$root/$dir" -G Ninja -DZENDREL_WERROR=ON "$@" >/dev/null
    cmake --build "$root/$dir" -j "$jobs"
}

run_tests() {
    build build
    (cd "$root/build" && ctest --output-on-failure -j "$jobs")

    # The same suite under AddressSanitizer and UndefinedBehaviorSanitizer;
    # any report ends the process with a failure.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    build build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZENDREL_SANITIZE=ON
    (cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")

    # Each fuzz target for a short, bounded time.
    build build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZENDREL_FUZZ=ON -DZENDREL_TESTS=OFF
    bash "$root/scripts/fuzz.sh" "$root/build-fuzz" "${ZENDREL_FUZZ_SECONDS:-10}"
}

run_example() {
    build build
    bash "$root/scripts/example.sh" "$root/build"
}

install_missing
case "$mode" in
    test) run_tests ;;
    example) run_example ;;
    *) echo "error: unknown mode '$mode' (expected 'example' or 'test')" >&2; exit 1 ;;
esac
