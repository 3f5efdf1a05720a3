#ifndef e2e_FixtureProject_h
#define e2e_FixtureProject_h

#include "EndToEndSupport.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

/// A target of another project whose product a target links and whose
/// target it depends on.
struct RemoteLibrary {
    /// The other project's bundle, relative to this project's folder.
    std::string project;
    /// The target's name there; its product reference is "P_<name>".
    std::string target;
    /// The product reference's path there.
    std::string product;
};

/// A file that a target's Frameworks phase names and no target of the
/// project makes: a library or framework of the SDK, or a file of the
/// project.
struct FileLibrary {
    /// Relative to `sourceTree`: "usr/lib/libz.tbd",
    /// "System/Library/Frameworks/Accelerate.framework", "libfifo.a".
    std::string path;
    /// "SDKROOT", or "<group>" for the project's folder.
    std::string sourceTree = "SDKROOT";
};

/// A file of a Headers, Copy Bundle Resources or Copy Files phase. Entries of one
/// phase with the same path and source tree are one file reference in the
/// phase more than once, as when a file is added twice in Xcode; another
/// source tree gives a reference of its own.
struct PhaseFile {
    PhaseFile(char const *filePath) : PhaseFile(std::string(filePath)) {}
    PhaseFile(std::string const &filePath, std::vector<std::string> const &fileAttributes = {}, std::string const &tree = "<group>") :
        path(filePath), attributes(fileAttributes), sourceTree(tree) {}

    /// Relative to `sourceTree`: "<group>" (the project's folder) or
    /// "SOURCE_ROOT".
    std::string path;
    /// The build file's ATTRIBUTES: "Public", "Private"; none for a
    /// project header.
    std::vector<std::string> attributes;
    std::string sourceTree;
    /// The type Xcode last saw for it ("folder" for a folder reference);
    /// none when empty, so the file on disk tells.
    std::string lastKnownFileType;
};

/// A Copy Files phase of a target.
struct CopyFilesPhase {
    /// Its destination code (dstSubfolderSpec) and path (dstPath).
    int destination = 0;
    std::string path;
    /// The files it copies, relative to the project's folder. A file
    /// listed twice is one file reference in the phase twice.
    std::vector<PhaseFile> files;
    /// Targets of the project whose products it copies (their product
    /// references), after `files`.
    std::vector<std::string> products;
    /// Whether it runs only for deployment post-processing.
    bool deploymentOnly = false;
};

/// A Copy Files phase to `destination` and `path` that copies `files`.
CopyFilesPhase CopyFiles(int destination, std::string const &path, std::vector<PhaseFile> const &files);

/// A Run Script phase: /bin/sh runs `script`, with these input and output
/// paths.
struct ScriptPhase {
    std::string script;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    /// Whether it asks to run on every build ("alwaysOutOfDate").
    bool alwaysOutOfDate = false;
};

/// One target of a small project written for a test. Its identifier is
/// "T_<name>", its product reference's "P_<name>".
struct FixtureTarget {
    std::string name;
    /// Its "productName" attribute; `name` when empty.
    std::string productName;
    /// Empty for an aggregate target, which has no product (nor a Sources
    /// phase unless it lists sources), or an external build tool target.
    std::string productType = "com.apple.product-type.tool";
    /// With no product type: the tool of an external build tool target
    /// (PBXLegacyTarget), run in the project's folder with `buildArguments`
    /// and the build settings in its environment. An aggregate target when
    /// empty.
    std::string buildTool;
    std::string buildArguments = "$(ACTION)";
    /// The product reference's path (libcore.a, plug.so, tool).
    std::string product;
    /// Source files, relative to the project's folder. A file listed
    /// twice is one file reference in the phase twice, as when a file is
    /// added twice in Xcode.
    std::vector<std::string> sources;
    /// The type the project sets for a source itself, by its path.
    std::map<std::string, std::string> explicitFileTypes;
    /// The type Xcode last saw for a source, by its path.
    std::map<std::string, std::string> lastKnownFileTypes;
    /// The source tree of a source, by its path; "<group>" (the project's
    /// folder) when not listed.
    std::map<std::string, std::string> sourceTrees;
    /// Its Frameworks phase: names of targets of the project, whose product
    /// references it names, in this order.
    std::vector<std::string> libraries;
    std::vector<RemoteLibrary> remoteLibraries;
    /// After the others in its Frameworks phase.
    std::vector<FileLibrary> fileLibraries;
    /// Targets of the project it depends on.
    std::vector<std::string> dependencies;
    /// The settings of both configurations ("A = B; C = D;").
    std::string settings;
    /// The base configuration file of both configurations, relative to
    /// the project's folder; none when empty.
    std::string configFile;
    /// Its own build rules: the keys of each PBXBuildRule but its isa.
    std::vector<std::string> buildRules;
    /// Run Script phases before all others, in this order.
    std::vector<ScriptPhase> firstScripts;
    /// A Headers phase, after those; none when empty.
    std::vector<PhaseFile> headers;
    /// A Copy Bundle Resources phase, after the Frameworks phase; none
    /// when empty.
    std::vector<PhaseFile> resources;
    /// After the Resources phase, before the Run Script phase.
    std::vector<CopyFilesPhase> copyFiles;
    /// A Run Script phase, last, running `script` with these input and
    /// output paths; none when `script` is empty.
    std::string script;
    std::vector<std::string> scriptInputs;
    std::vector<std::string> scriptOutputs;
    bool scriptAlwaysOutOfDate = false;
};

struct FixtureProject {
    /// The settings of both project configurations, Debug and Release.
    std::string settings;
    std::vector<FixtureTarget> targets;
    /// The base configuration file of both project configurations,
    /// relative to the project's folder; none when empty.
    std::string configFile = std::string();
};

/// A target of `productType` named `name`, whose product reference is
/// `product`, built from `sources`, with its product named as the target
/// (PRODUCT_NAME = $(TARGET_NAME)) and then `settings`.
FixtureTarget NamedTarget(
    std::string const &name,
    std::string const &productType,
    std::string const &product,
    std::vector<std::string> const &sources,
    std::string const &settings = std::string());

/// A command-line tool of that kind: its product is called `name`.
FixtureTarget ToolTarget(std::string const &name, std::vector<std::string> const &sources, std::string const &settings = std::string());

/// An aggregate target `name`, after the targets of `dependencies`, whose
/// Run Script phase runs `script` with these input and output paths.
FixtureTarget ScriptTarget(
    std::string const &name,
    std::string const &script,
    std::vector<std::string> const &inputs,
    std::vector<std::string> const &outputs,
    std::vector<std::string> const &dependencies = {});

/// The text of a project.pbxproj file of `project`.
std::string FixtureProjectText(FixtureProject const &project);

/// Writes `project` as `<folder>/<name>.xcodeproj` and each of `files`
/// (a path relative to `folder` and its contents), making the folders they
/// need; a test failure when one cannot be written.
void WriteFixture(
    std::string const &folder,
    std::string const &name,
    FixtureProject const &project,
    std::vector<std::pair<std::string, std::string>> const &files);

/// Builds `target` of the project `<sandbox root>/<name>` with `executor`
/// and the settings of `overrides`, then runs its Release product with no
/// environment, so that it must find its libraries itself. A failed build
/// is a test failure and gives an empty result.
testsupport::ProgramResult BuildAndRunFixture(
    Sandbox const &sandbox,
    std::string const &name,
    std::string const &target,
    std::string const &executor,
    std::vector<std::string> const &overrides = {});

}

#endif
