/*
 * Turns a description of a project into the text of a project.pbxproj, writes it to disk with its
 * source files, and builds a target of it and runs the product. Small builders fill in targets and
 * phases, and FixtureProjectText walks the targets in order and appends the objects they need to
 * one string. Objects refer to each other by identifiers made of a prefix, the target's name and
 * often a running number, so a target can name the product or target object of one that comes
 * later in the list. WriteFixture has to put the project into the sandbox before
 * BuildAndRunFixture can build it there.
 */
#include "FixtureProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace e2e {

namespace {

// Nothing is escaped here: a quote or backslash inside the text, as in a shell script, has to
// arrive already escaped for a quoted property-list string.
std::string Quote(std::string const &text)
{
    return "\"" + text + "\"";
}

// Every item is followed by a comma, the last one too, which the property-list format allows: a
// and b give "(a, b, )", and no items give "()". Items go in unquoted, so paths have to pass
// through Quote first.
std::string List(std::vector<std::string> const &items)
{
    std::string text = "(";
    for (std::string const &item : items) {
        text += item + ", ";
    }
    return text + ")";
}

/* A configuration list of Debug and Release with the same settings and
 * the same base configuration file, the file reference `base` (none when
 * empty). */
void AddConfigurations(std::string *objects, std::string const &list, std::string const &settings, std::string const &base)
{
    // With no base file the whole key is left out, rather than written with an empty value.
    std::string reference = base.empty() ? std::string() : "baseConfigurationReference = " + base + "; ";
    for (char const *name : { "Debug", "Release" }) {
        *objects += list + "_" + name + " = {isa = XCBuildConfiguration; name = " + name + "; " + reference + "buildSettings = {" + settings + "}; };\n";
    }
    *objects += list + " = {isa = XCConfigurationList; buildConfigurations = (" + list + "_Debug, " + list + "_Release, ); "
        "defaultConfigurationName = Release; };\n";
}

}

// The product is the file name in the products folder and may differ from the target's name, as a
// library's does, while PRODUCT_NAME follows the target's name. The settings are pasted between
// braces after PRODUCT_NAME, so each has to be a complete entry ending in a semicolon.
FixtureTarget NamedTarget(
    std::string const &name,
    std::string const &productType,
    std::string const &product,
    std::vector<std::string> const &sources,
    std::string const &settings)
{
    FixtureTarget target;
    target.name = name;
    target.productType = productType;
    target.product = product;
    target.sources = sources;
    target.settings = "PRODUCT_NAME = \"$(TARGET_NAME)\"; " + settings;
    return target;
}

// A tool's file has the bare name of its target, so one name serves for both. BuildAndRunFixture
// counts on this when it looks for a product called like the target.
FixtureTarget ToolTarget(std::string const &name, std::vector<std::string> const &sources, std::string const &settings)
{
    return NamedTarget(name, "com.apple.product-type.tool", name, sources, settings);
}

// The destination is written as dstSubfolderSpec, so it takes the project format's own number,
// such as 16 for the products folder. Products of other targets and the deployment-only flag are
// not set here; a caller that needs them sets them on the result.
CopyFilesPhase CopyFiles(int destination, std::string const &path, std::vector<PhaseFile> const &files)
{
    CopyFilesPhase phase;
    phase.destination = destination;
    phase.path = path;
    phase.files = files;
    return phase;
}

// The empty product type is what makes FixtureProjectText write an aggregate target: no product
// reference, and no Sources phase as long as no sources are added. The script becomes the target's
// last phase.
FixtureTarget ScriptTarget(
    std::string const &name,
    std::string const &script,
    std::vector<std::string> const &inputs,
    std::vector<std::string> const &outputs,
    std::vector<std::string> const &dependencies)
{
    FixtureTarget target;
    target.name = name;
    target.productType = "";
    target.dependencies = dependencies;
    target.script = script;
    target.scriptInputs = inputs;
    target.scriptOutputs = outputs;
    return target;
}

// Target names have to be unique and plain enough to stand unquoted, because they become part of
// identifiers. Libraries, dependencies and copied products are turned into identifiers without a
// check that such a target exists. The lists declared first gather entries from all targets and
// are written out only at the end, when they are complete.
std::string FixtureProjectText(FixtureProject const &project)
{
    std::string objects;
    std::vector<std::string> children;
    std::vector<std::string> targets;
    std::vector<std::string> projectReferences;
    std::vector<std::string> remoteProjects;

    // Gives one file reference for each project path, numbered by its place in remoteProjects. Two
    // targets that link from the same project both get PR_0, and the project is listed once in the
    // group and once in projectReferences.
    auto projectReference = [&](std::string const &path) {
        for (size_t n = 0; n < remoteProjects.size(); ++n) {
            if (remoteProjects[n] == path) {
                return "PR_" + std::to_string(n);
            }
        }
        std::string identifier = "PR_" + std::to_string(remoteProjects.size());
        remoteProjects.push_back(path);
        objects += identifier + " = {isa = PBXFileReference; lastKnownFileType = \"wrapper.pb-project\"; path = " + Quote(path) + "; sourceTree = \"<group>\"; };\n";
        children.push_back(identifier);
        projectReferences.push_back("{ProjectRef = " + identifier + "; }");
        return identifier;
    };

    /* The build files of the phase `phase` for `files`, each entry its own
     * build file, with one file reference for the entries of one path and
     * source tree. */
    auto phaseFiles = [&](std::string const &phase, std::vector<PhaseFile> const &files) {
        // Build files and references are numbered apart. For a.h, b.h and a.h again in one source
        // tree, the references are F0 and F1, and the build files B0, B1 and B2 point to F0, F1
        // and F0.
        std::vector<std::string> buildFiles;
        std::vector<std::pair<std::string, std::string>> references;
        for (PhaseFile const &file : files) {
            std::string number = std::to_string(buildFiles.size());
            std::pair<std::string, std::string> key(file.sourceTree, file.path);
            // When the key is not found, the distance to the end is the size of the list, which is
            // just the number the new reference takes. The file type comes from the first entry
            // with that key; a later entry does not change it.
            size_t first = static_cast<size_t>(std::find(references.begin(), references.end(), key) - references.begin());
            if (first == references.size()) {
                references.push_back(key);
                std::string type = file.lastKnownFileType.empty() ? std::string() : "lastKnownFileType = " + Quote(file.lastKnownFileType) + "; ";
                objects += phase + "_F" + std::to_string(first) + " = {isa = PBXFileReference; " + type + "path = " + Quote(file.path) +
                    "; sourceTree = " + Quote(file.sourceTree) + "; };\n";
                children.push_back(phase + "_F" + std::to_string(first));
            }
            std::string attributes;
            // Attributes belong to the build file, not the reference, so two entries for the same
            // file can carry different ones.
            if (!file.attributes.empty()) {
                attributes = "settings = {ATTRIBUTES = " + List(file.attributes) + "; }; ";
            }
            objects += phase + "_B" + number + " = {isa = PBXBuildFile; fileRef = " + phase + "_F" + std::to_string(first) + "; " + attributes + "};\n";
            buildFiles.push_back(phase + "_B" + number);
        }
        return buildFiles;
    };

    /* The file reference of the configuration list `list`'s base file
     * `path`; none when it has none. */
    auto configFile = [&](std::string const &list, std::string const &path) {
        if (path.empty()) {
            return std::string();
        }
        objects += "XC_" + list + " = {isa = PBXFileReference; lastKnownFileType = text.xcconfig; path = " + Quote(path) + "; sourceTree = \"<group>\"; };\n";
        children.push_back("XC_" + list);
        return "XC_" + list;
    };

    // Counts through the whole project and not per target, since the X_ identifiers hold no target
    // name. Each remote library uses two numbers: the first takes X_0 and X_1, the next X_2 and
    // X_3.
    int proxies = 0;
    for (FixtureTarget const &target : project.targets) {
        std::string const &t = target.name;
        // The order of insertion here becomes the order of buildPhases: first scripts, headers,
        // sources, libraries, resources, copies, then the target's own script. Moving one of the
        // blocks below changes the project that is described.
        std::vector<std::string> phases;

        /* The Run Script phase `identifier` of `phase`. */
        auto scriptPhase = [&](std::string const &identifier, ScriptPhase const &phase) {
            // Paths are quoted one by one because those with a variable, such as $(SRCROOT)/a.in,
            // hold parentheses, which delimit lists in this format.
            std::vector<std::string> inputs;
            for (std::string const &input : phase.inputs) {
                inputs.push_back(Quote(input));
            }
            std::vector<std::string> outputs;
            for (std::string const &output : phase.outputs) {
                outputs.push_back(Quote(output));
            }
            objects += identifier + " = {isa = PBXShellScriptBuildPhase; " + (phase.alwaysOutOfDate ? "alwaysOutOfDate = 1; " : "") +
                "files = (); inputPaths = " + List(inputs) +
                "; outputPaths = " + List(outputs) + "; shellPath = /bin/sh; shellScript = " + Quote(phase.script) + "; };\n";
            phases.push_back(identifier);
        };
        // The number is the element's offset in the vector, so the loop has to bind by reference;
        // the address of a copy would give no valid index. The RSF_ prefix keeps these phases
        // apart from the RS_ phase of the last script.
        for (ScriptPhase const &phase : target.firstScripts) {
            scriptPhase("RSF_" + t + "_" + std::to_string(&phase - target.firstScripts.data()), phase);
        }

        if (!target.headers.empty()) {
            objects += "H_" + t + " = {isa = PBXHeadersBuildPhase; files = " + List(phaseFiles("H_" + t, target.headers)) + "; };\n";
            phases.push_back("H_" + t);
        }

        std::vector<std::string> sources;
        for (size_t n = 0; n < target.sources.size(); n++) {
            std::string const &source = target.sources[n];
            std::string number = std::to_string(n);
            // The index of the first equal source names the shared reference. With a.c, b.c and
            // a.c, the third has n = 2 and first = 0, so build file 2 points to reference 0 and no
            // second reference is written.
            size_t first = static_cast<size_t>(std::find(target.sources.begin(), target.sources.end(), source) - target.sources.begin());
            std::string reference = "F_" + t + "_" + std::to_string(first);
            if (first == n) {
                auto type = target.explicitFileTypes.find(source);
                std::string types = type != target.explicitFileTypes.end() ? "explicitFileType = " + Quote(type->second) + "; " : std::string();
                auto lastKnown = target.lastKnownFileTypes.find(source);
                if (lastKnown != target.lastKnownFileTypes.end()) {
                    types += "lastKnownFileType = " + Quote(lastKnown->second) + "; ";
                }
                // A source without an entry in the map is found relative to the main group; an
                // entry lets it lie elsewhere, such as in BUILT_PRODUCTS_DIR.
                auto tree = target.sourceTrees.find(source);
                std::string sourceTree = tree != target.sourceTrees.end() ? tree->second : "<group>";
                objects += reference + " = {isa = PBXFileReference; " + types + "path = " + Quote(source) + "; sourceTree = " + Quote(sourceTree) + "; };\n";
                children.push_back(reference);
            }
            objects += "B_" + t + "_" + number + " = {isa = PBXBuildFile; fileRef = " + reference + "; };\n";
            sources.push_back("B_" + t + "_" + number);
        }
        // An empty product type means a target without a product. A native target gets a Sources
        // phase even with no sources, an aggregate one only when it lists some.
        bool aggregate = target.productType.empty();
        if (!aggregate || !sources.empty()) {
            objects += "S_" + t + " = {isa = PBXSourcesBuildPhase; files = " + List(sources) + "; };\n";
            phases.push_back("S_" + t);
        }

        std::vector<std::string> libraries;
        // The library has to be a target of this project with a product type, since only those get
        // a P_ object. Linking adds no dependency by itself; that takes an entry in the target's
        // dependencies.
        for (std::string const &library : target.libraries) {
            std::string buildFile = "L_" + t + "_" + std::to_string(libraries.size());
            objects += buildFile + " = {isa = PBXBuildFile; fileRef = P_" + library + "; };\n";
            libraries.push_back(buildFile);
        }
        std::vector<std::string> dependencies;
        for (std::string const &dependency : target.dependencies) {
            objects += "D_" + t + "_" + dependency + " = {isa = PBXTargetDependency; target = T_" + dependency + "; };\n";
            dependencies.push_back("D_" + t + "_" + dependency);
        }
        for (RemoteLibrary const &remote : target.remoteLibraries) {
            // The other project has to be written by FixtureProjectText too, because the proxies
            // name its objects by the P_ and T_ identifiers formed here. Proxy type 2 stands for
            // the product to link, type 1 for the target to build first.
            std::string portal = projectReference(remote.project);
            std::string productProxy = "X_" + std::to_string(proxies++);
            std::string targetProxy = "X_" + std::to_string(proxies++);
            std::string reference = "RP_" + t + "_" + std::to_string(libraries.size());
            std::string buildFile = "L_" + t + "_" + std::to_string(libraries.size());
            objects += productProxy + " = {isa = PBXContainerItemProxy; containerPortal = " + portal + "; proxyType = 2; remoteGlobalIDString = P_" +
                remote.target + "; remoteInfo = " + Quote(remote.target) + "; };\n";
            objects += reference + " = {isa = PBXReferenceProxy; path = " + Quote(remote.product) + "; remoteRef = " + productProxy +
                "; sourceTree = BUILT_PRODUCTS_DIR; };\n";
            objects += buildFile + " = {isa = PBXBuildFile; fileRef = " + reference + "; };\n";
            libraries.push_back(buildFile);
            objects += targetProxy + " = {isa = PBXContainerItemProxy; containerPortal = " + portal + "; proxyType = 1; remoteGlobalIDString = T_" +
                remote.target + "; remoteInfo = " + Quote(remote.target) + "; };\n";
            // Named after the proxy rather than the remote target, so it stays distinct when two
            // libraries come from one remote target or a local dependency has the same name.
            objects += "D_" + t + "_" + targetProxy + " = {isa = PBXTargetDependency; targetProxy = " + targetProxy + "; };\n";
            dependencies.push_back("D_" + t + "_" + targetProxy);
        }
        for (FileLibrary const &library : target.fileLibraries) {
            // Numbering runs on from the local and remote libraries, which keeps the L_
            // identifiers distinct: after two of those, the first file library is number 2.
            std::string number = std::to_string(libraries.size());
            std::string type = "archive.ar";
            for (auto const &kind : std::vector<std::pair<std::string, std::string>> {
                     { ".tbd", "sourcecode.text-based-dylib-definition" }, { ".dylib", "compiled.mach-o.dylib" }, { ".framework", "wrapper.framework" } }) {
                // The path must be longer than the suffix, which also keeps the subtraction from
                // wrapping around. For libz.tbd, 8 - 4 = 4, and the four characters from there
                // match; libz.a matches none and stays an archive.
                if (library.path.size() > kind.first.size() && library.path.compare(library.path.size() - kind.first.size(), kind.first.size(), kind.first) == 0) {
                    type = kind.second;
                }
            }
            objects += "FL_" + t + "_" + number + " = {isa = PBXFileReference; lastKnownFileType = " + Quote(type) + "; path = " + Quote(library.path) +
                "; sourceTree = " + Quote(library.sourceTree) + "; };\n";
            objects += "L_" + t + "_" + number + " = {isa = PBXBuildFile; fileRef = FL_" + t + "_" + number + "; };\n";
            children.push_back("FL_" + t + "_" + number);
            libraries.push_back("L_" + t + "_" + number);
        }
        if (!libraries.empty()) {
            objects += "W_" + t + " = {isa = PBXFrameworksBuildPhase; files = " + List(libraries) + "; };\n";
            phases.push_back("W_" + t);
        }

        if (!target.resources.empty()) {
            objects += "RES_" + t + " = {isa = PBXResourcesBuildPhase; files = " + List(phaseFiles("RES_" + t, target.resources)) + "; };\n";
            phases.push_back("RES_" + t);
        }

        for (CopyFilesPhase const &copy : target.copyFiles) {
            std::string phase = "CF_" + t + "_" + std::to_string(&copy - target.copyFiles.data());
            std::vector<std::string> files = phaseFiles(phase, copy.files);
            // Products continue the numbers phaseFiles began: after two files, B0 and B1, the
            // first product is B2. Each has to be a target with a product type, as for libraries.
            for (std::string const &product : copy.products) {
                std::string number = std::to_string(files.size());
                objects += phase + "_B" + number + " = {isa = PBXBuildFile; fileRef = P_" + product + "; };\n";
                files.push_back(phase + "_B" + number);
            }
            objects += phase + " = {isa = PBXCopyFilesBuildPhase; dstPath = " + Quote(copy.path) + "; dstSubfolderSpec = " + std::to_string(copy.destination) +
                "; files = " + List(files) + "; runOnlyForDeploymentPostprocessing = " + (copy.deploymentOnly ? "1" : "0") + "; };\n";
            phases.push_back(phase);
        }

        if (!target.script.empty()) {
            scriptPhase("RS_" + t, ScriptPhase { target.script, target.scriptInputs, target.scriptOutputs, target.scriptAlwaysOutOfDate });
        }

        if (!aggregate) {
            objects += "P_" + t + " = {isa = PBXFileReference; includeInIndex = 0; path = " + Quote(target.product) + "; sourceTree = BUILT_PRODUCTS_DIR; };\n";
        }
        // configFile runs before AddConfigurations is entered, so the reference is already in the
        // text when the configurations that name it are appended.
        AddConfigurations(&objects, "C_" + t, target.settings, configFile("C_" + t, target.configFile));
        std::vector<std::string> rules;
        // A rule is the inside of a PBXBuildRule object, so its entries have to be complete, each
        // with its semicolon.
        for (std::string const &rule : target.buildRules) {
            rules.push_back("R_" + t + "_" + std::to_string(rules.size()));
            objects += rules.back() + " = {isa = PBXBuildRule; " + rule + " };\n";
        }
        std::string productName = target.productName.empty() ? t : target.productName;
        // A build tool counts only without a product type; with one, the target stays native
        // whatever the tool says.
        if (aggregate && !target.buildTool.empty()) {
            objects += "T_" + t + " = {isa = PBXLegacyTarget; name = " + Quote(t) + "; productName = " + Quote(productName) +
                "; buildConfigurationList = C_" + t + "; buildPhases = " + List(phases) + "; dependencies = " + List(dependencies) +
                "; buildToolPath = " + Quote(target.buildTool) + "; buildArgumentsString = " + Quote(target.buildArguments) +
                "; passBuildSettingsInEnvironment = 1; };\n";
        } else if (aggregate) {
            objects += "T_" + t + " = {isa = PBXAggregateTarget; name = " + Quote(t) + "; productName = " + Quote(productName) +
                "; buildConfigurationList = C_" + t + "; buildPhases = " + List(phases) + "; dependencies = " + List(dependencies) + "; };\n";
        } else {
            objects += "T_" + t + " = {isa = PBXNativeTarget; name = " + Quote(t) + "; productName = " + Quote(productName) + "; productType = " + Quote(target.productType) +
                "; productReference = P_" + t + "; buildConfigurationList = C_" + t + "; buildPhases = " + List(phases) +
                "; dependencies = " + List(dependencies) + "; buildRules = " + List(rules) + "; };\n";
        }
        targets.push_back("T_" + t);
    }

    // Has to come before the main group is written, since configFile may still add a child to it.
    // No target may be called PROJECT, as its configuration list would get this same identifier.
    AddConfigurations(&objects, "C_PROJECT", project.settings, configFile("C_PROJECT", project.configFile));
    objects += "MAIN = {isa = PBXGroup; children = " + List(children) + "; sourceTree = \"<group>\"; };\n";
    objects += "ROOT = {isa = PBXProject; buildConfigurationList = C_PROJECT; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; "
        "projectReferences = " + List(projectReferences) + "; targets = " + List(targets) + "; };\n";
    return "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n" + objects + "}; rootObject = ROOT; }\n";
}

// The generated project goes in last, so it replaces an entry of the same path in the given files.
// Files that already exist are overwritten, and a failed write is a test failure that does not
// stop the remaining ones.
void WriteFixture(
    std::string const &folder,
    std::string const &name,
    FixtureProject const &project,
    std::vector<std::pair<std::string, std::string>> const &files)
{
    std::vector<std::pair<std::string, std::string>> all = files;
    all.emplace_back(name + ".xcodeproj/project.pbxproj", FixtureProjectText(project));
    for (auto const &file : all) {
        std::filesystem::path path = std::filesystem::path(folder) / file.first;
        // The error code is not looked at: without its folder the stream cannot open, and the
        // expectation below reports that.
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream stream(path, std::ios::binary | std::ios::trunc);
        stream << file.second;
        EXPECT_TRUE(stream.good()) << path;
    }
}

// The fixture has to lie in the sandbox's root under this name, since the run starts in "../name"
// seen from the copy of Calc. The target has to be a program whose product carries the target's
// name.
testsupport::ProgramResult BuildAndRunFixture(
    Sandbox const &sandbox,
    std::string const &name,
    std::string const &target,
    std::string const &executor,
    std::vector<std::string> const &overrides)
{
    // No configuration is passed; the product is looked for under Release because that is the
    // default the generated configuration lists name.
    std::vector<std::string> arguments = { "-target", target, "-sdk", BuildSDK, "-executor", executor };
    arguments.insert(arguments.end(), overrides.begin(), overrides.end());
    testsupport::ProgramResult result = sandbox.zendrel(arguments, "../" + name);
    EXPECT_EQ(0, result.status) << Log(result);
    std::string product = sandbox.product("Release", target);
    if (result.status != 0 || product.empty()) {
        // The failure is already recorded by then, so the caller gets an empty result instead of a
        // run of something that was not built.
        return testsupport::ProgramResult();
    }
    // The program starts with an empty environment, so variables of the test process cannot change
    // its output.
    return testsupport::RunProgram("/usr/bin/env", { "-i", product });
}

}
