#ifndef pbxbuild_Phase_tests_PhaseTestSupport_h
#define pbxbuild_Phase_tests_PhaseTestSupport_h

#include "../../core/tests/PlanningTestSupport.h"

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/PhaseInvocations.h>

#include <ext/optional.h>

#include <string>
#include <vector>

namespace phasetest {

/// One entry of a phase: a file reference made for it (`path`, relative to
/// the project folder unless absolute) or an object of `Project::objects`
/// (`ref`), with optional attributes ("Public", "Private") and settings.
struct BuildFile {
    BuildFile(std::string const &filePath, std::string const &type = std::string(), std::vector<std::string> const &fileAttributes = {}) :
        path(filePath), fileType(type), attributes(fileAttributes) {}

    std::string path;
    std::string fileType;
    std::vector<std::string> attributes;
    std::string ref;
    std::string settings;
};

struct Phase {
    Phase(std::string const &phaseIsa, std::vector<BuildFile> const &phaseFiles = {}, std::string const &phaseBody = std::string()) :
        isa(phaseIsa), files(phaseFiles), body(phaseBody) {}

    /// "PBXSourcesBuildPhase", "PBXCopyFilesBuildPhase"...
    std::string isa;
    std::vector<BuildFile> files;
    /// Extra keys of the phase ("dstSubfolderSpec = 10;").
    std::string body;
};

struct Target {
    Target(std::string const &targetName, std::string const &type = "com.apple.product-type.tool", std::string const &targetSettings = std::string()) :
        name(targetName), productType(type), settings(targetSettings) {}

    std::string name;
    std::string isa = "PBXNativeTarget";
    std::string productType;
    /// Settings text of its one configuration, Debug ("A = B; C = D;").
    std::string settings;
    std::vector<Phase> phases;
    /// Extra keys of the target.
    std::string body;
    /// Identifiers of its own build rules, objects of `Project::objects`.
    std::vector<std::string> buildRules;
    /// The product reference's path (sourceTree BUILT_PRODUCTS_DIR,
    /// identifier "R_<name>"); none when empty.
    std::string product;
};

struct Project {
    std::string settings;
    std::vector<Target> targets;
    /// Raw objects ("V = {isa = PBXVariantGroup; ...};").
    std::vector<std::string> objects;
    /// Identifiers of raw objects that the main group holds too, after the
    /// file references made for phases.
    std::vector<std::string> groupChildren;
    /// Extra keys of the project object ("projectReferences = (...);").
    std::string body;
};

/// The text of a project.pbxproj file. Identifiers: the target "A" is
/// "T_A", its n-th phase "P_A_n", that phase's m-th build file
/// "B_A_n_m" and its file reference "F_A_n_m".
std::string ProjectText(Project const &project);

/// A planned target and what planning wrote to standard error.
struct Plan {
    std::vector<pbxbuild::Tool::Invocation> invocations;
    std::vector<pbxbuild::Tool::AuxiliaryFile> auxiliaryFiles;
    std::string errors;
    /// Whether every phase and target-wide step was planned.
    bool complete = false;
    /// What could not be planned, in order.
    std::vector<std::string> failures;
    /// The target's resolved settings.
    ext::optional<pbxsetting::Environment> settings;

    /// The invocations whose log message begins with `prefix`.
    std::vector<pbxbuild::Tool::Invocation const *> withLog(std::string const &prefix) const;
    /// The first invocation with an output equal to `path`; null when none.
    pbxbuild::Tool::Invocation const *producing(std::string const &path) const;
};

/// Our developer directory plus the phase tests' own specifications.
class Planner {
public:
    plantest::Planning planning;

public:
    Planner();

public:
    /// Writes the project as /p/<name>.xcodeproj and plans `target` with
    /// the overrides as command-line settings, products in /build and
    /// intermediates in /obj.
    Plan plan(std::string const &name, Project const &project, std::string const &target, std::vector<std::pair<std::string, std::string>> const &overrides = {});

    /// The phase environment of `target` of a project written before.
    ext::optional<pbxbuild::Phase::Environment> environment(std::string const &name, std::string const &target, std::vector<std::pair<std::string, std::string>> const &overrides = {});
};

/// The planner of the test binary, made once.
Planner &SharedPlanner();

}

#endif
