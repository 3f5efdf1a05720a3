# The preparation steps the benchmark scripts share: checks that what they
# run is there, and the generated project inputs. A run.sh of bench/<area>/
# sources this file after setting `here` (its own folder) and `build`.
#
# Inputs come from the shared generator beside the checkout, run with python3.

generator="$here/../../../shared/tools/gen_pbxproj.py"

# require_built PROGRAM...: stops the benchmark unless each program is built.
require_built() {
    local program
    for program in "$@"; do
        if [[ ! -x "$program" ]]; then
            echo "error: $program not found; build the tree first (cmake --build $build)" >&2
            exit 1
        fi
    done
}

# require_installed PROGRAM...: stops the benchmark unless each program is
# found in PATH.
require_installed() {
    local program
    for program in "$@"; do
        if ! command -v "$program" >/dev/null; then
            echo "error: $program is not installed" >&2
            exit 1
        fi
    done
}

# require_generator: stops the benchmark unless the project generator is there.
require_generator() {
    if [[ ! -f "$generator" ]]; then
        echo "error: project generator $generator not found" >&2
        exit 1
    fi
}

# generate_project BUNDLE TARGETS FILES: writes BUNDLE/project.pbxproj with
# TARGETS targets of FILES files each, unless an earlier run wrote it.
generate_project() {
    local bundle=$1 targets=$2 files=$3
    if [[ ! -f "$bundle/project.pbxproj" ]]; then
        mkdir -p "$bundle"
        python3 "$generator" "$bundle/project.pbxproj" "$targets" "$files" >/dev/null
    fi
}
