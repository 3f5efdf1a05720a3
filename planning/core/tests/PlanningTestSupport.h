#ifndef pbxbuild_tests_PlanningTestSupport_h
#define pbxbuild_tests_PlanningTestSupport_h

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/WorkspaceContext.h>

#include <ext/optional.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/MemoryFilesystem.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plantest {

/// A dependency through a container item proxy into another project.
struct RemoteDependency {
    /// The other project's bundle, relative to this project's folder.
    std::string projectPath;
    /// The object identifier of the target (explicit) or product reference
    /// (implicit) in the other project.
    std::string remoteIdentifier;
    std::string remoteInfo;
};

/// One target of a generated project. Identifiers are derived from names:
/// the target "A" is "T_A", its product reference "P_A".
struct TargetSpec {
    explicit TargetSpec(std::string const &targetName) : name(targetName) {}

    std::string name;
    /// Its "productName" attribute; `name` when unset, none when empty.
    ext::optional<std::string> productName;
    std::string isa = "PBXNativeTarget";
    std::string productType = "com.apple.product-type.tool";
    /// The product reference's path; none when empty.
    std::string product;
    /// Names of targets of the same project it depends on explicitly.
    std::vector<std::string> dependencies;
    /// Explicit dependencies through proxies into other projects.
    std::vector<RemoteDependency> remoteDependencies;
    /// File names in its Frameworks phase.
    std::vector<std::string> frameworks;
    /// Products of other projects in its Frameworks phase, as reference
    /// proxies.
    std::vector<RemoteDependency> remoteFrameworks;
    /// File names in its Sources phase.
    std::vector<std::string> sources;
    /// Settings text of its configurations ("A = B; C = D;").
    std::string settings;
    std::vector<std::string> configurations = { "Debug", "Release" };
    /// Raw PBXBuildRule bodies, without isa.
    std::vector<std::string> buildRules;
};

struct ProjectSpec {
    std::string settings;
    std::vector<std::string> configurations = { "Debug", "Release" };
    /// Project bundles it references, relative to its folder.
    std::vector<std::string> projectReferences;
    /// Base-configuration file of every project configuration, relative.
    std::string baseConfiguration;
    std::vector<TargetSpec> targets;
};

/// The text of a project.pbxproj file.
std::string ProjectText(ProjectSpec const &spec);

/// One build-action entry of a scheme: a target of a project bundle
/// (relative to the scheme's container folder).
struct SchemeEntry {
    std::string container;
    std::string identifier;
    std::string name;
    bool buildForRunning = true;
};

/// The text of an .xcscheme file whose build action builds `entries`.
std::string SchemeText(std::vector<SchemeEntry> const &entries, bool parallelize, bool implicitDependencies);

/// The text of a workspace's contents.xcworkspacedata with `items` (XML
/// of Group and FileRef elements) inside.
std::string WorkspaceText(std::string const &items);

/// Runs `body` and gives what it wrote to standard error.
std::string Stderr(std::function<void()> const &body);

/// The build environment of our developer directory, with a process
/// context of its own (never the real environment).
class Planning {
public:
    libutil::DefaultFilesystem diskFilesystem;
    process::MemoryUser user;
    process::MemoryContext processContext;
    std::unique_ptr<pbxbuild::Build::Environment> buildEnvironment;
    /// Projects, workspaces and their files.
    libutil::MemoryFilesystem filesystem;

public:
    Planning();

public:
    /// Writes a project bundle at `bundle` (absolute).
    void addProject(std::string const &bundle, ProjectSpec const &spec);

    pbxbuild::WorkspaceContext projectContext(std::string const &bundle);
    pbxbuild::Build::Context buildContext(
        pbxbuild::WorkspaceContext const &workspaceContext,
        std::string const &configuration = "Debug",
        std::vector<pbxsetting::Level> const &overrides = {});
};

/// The target named `name` of the context's projects; null when none.
pbxproj::PBX::Target::shared_ptr FindTarget(pbxbuild::WorkspaceContext const &context, std::string const &name);

}

#endif
