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

# now_ns: the time in nanoseconds.
now_ns() { date +%s%N; }

# noop_median RUNS LABEL FOLDER: runs the caller's `timed FOLDER` RUNS times
# and prints the median of the milliseconds; fails the script, naming
# LABEL, when the last of them was not a no-op (its log is $work/last.log).
noop_median() {
    local runs=$1 label=$2 folder=$3 run times=()
    for ((run = 0; run < runs; run++)); do
        times+=("$(timed "$folder")")
    done
    if ! grep -q "no work to do" "$work/last.log"; then
        echo "error: the last build of $label was not a no-op" >&2
        cat "$work/last.log" >&2
        exit 1
    fi
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# write_tool_project FOLDER OBJECTS PHASES CHILDREN DEPENDENCIES TARGETS:
# writes FOLDER/Bench.xcodeproj and FOLDER/main.c, a project whose
# command-line tool "tool" is built from main.c (its Sources phase is S).
# OBJECTS are more objects of the project; PHASES the tool's build phases
# ("S, CF, "); CHILDREN the main group's files besides F_main; DEPENDENCIES
# the tool's target dependencies; TARGETS the targets listed before it.
write_tool_project() {
    local folder=$1 objects=$2 phases=$3 children=$4 dependencies=$5 targets=$6
    mkdir -p "$folder/Bench.xcodeproj"
    printf 'int main(void) { return 0; }\n' >"$folder/main.c"
    cat >"$folder/Bench.xcodeproj/project.pbxproj" <<EOF
// !\$*UTF8*\$!
{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {
F_main = {isa = PBXFileReference; path = main.c; sourceTree = "<group>"; };
B_main = {isa = PBXBuildFile; fileRef = F_main; };
S = {isa = PBXSourcesBuildPhase; files = (B_main, ); };
$objects
P_tool = {isa = PBXFileReference; includeInIndex = 0; path = tool; sourceTree = BUILT_PRODUCTS_DIR; };
CT_Debug = {isa = XCBuildConfiguration; name = Debug; buildSettings = {PRODUCT_NAME = tool; }; };
CT = {isa = XCConfigurationList; buildConfigurations = (CT_Debug, ); defaultConfigurationName = Debug; };
CP_Debug = {isa = XCBuildConfiguration; name = Debug; buildSettings = {SDKROOT = macosx; }; };
CP = {isa = XCConfigurationList; buildConfigurations = (CP_Debug, ); defaultConfigurationName = Debug; };
T = {isa = PBXNativeTarget; name = tool; productName = tool; productType = "com.apple.product-type.tool"; productReference = P_tool; buildConfigurationList = CT; buildPhases = ($phases); dependencies = ($dependencies); buildRules = (); };
MAIN = {isa = PBXGroup; children = (F_main, $children); sourceTree = "<group>"; };
ROOT = {isa = PBXProject; buildConfigurationList = CP; mainGroup = MAIN; projectDirPath = ""; projectRoot = ""; projectReferences = (); targets = (${targets}T, ); };
}; rootObject = ROOT; }
EOF
}
