/*
 * Makes the input that planning tests work on. ProjectText() turns a `ProjectSpec` into the text
 * of a project file, naming objects by prefix and target name so that they can refer to each
 * other; SchemeText() and WorkspaceText() do the same for the XML files. A `Planning` fixture sets
 * up user, process and build environment, takes projects through addProject(), and opens them with
 * projectContext(), whose result goes on to buildContext() or FindTarget(). Specs are pasted in
 * mostly as they are, so they must already be valid in the target format.
 */
#include "PlanningTestSupport.h"

#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace plantest {

namespace {

// Writes a property list array, with a comma after the last item too, which the format allows:
// "(A, B, )". No items give "()". Items are not quoted, so they must be plain identifiers.
std::string List(std::vector<std::string> const &items)
{
    std::string text = "(";
    for (std::string const &item : items) {
        text += item + ", ";
    }
    return text + ")";
}

// Adds the quotes but escapes nothing, so the text must not hold quotes or backslashes.
std::string Quote(std::string const &text)
{
    return "\"" + text + "\"";
}

// Adds one configuration object for each name and then the list that owns them. For list "CL_App"
// and names "Debug" and "Release" these are "CL_App_Debug", "CL_App_Release" and "CL_App". All of
// them share the same settings, which are raw text and need their own semicolons. An empty base
// reference leaves that key out.
void AddConfigurations(
    std::vector<std::string> *objects,
    std::string const &list,
    std::vector<std::string> const &names,
    std::string const &settings,
    std::string const &baseReference)
{
    std::vector<std::string> identifiers;
    for (std::string const &name : names) {
        std::string identifier = list + "_" + name;
        identifiers.push_back(identifier);
        objects->push_back(identifier + " = {isa = XCBuildConfiguration; name = " + name + "; " +
            (baseReference.empty() ? "" : "baseConfigurationReference = " + baseReference + "; ") +
            "buildSettings = {" + settings + "}; };");
    }
    objects->push_back(list + " = {isa = XCConfigurationList; buildConfigurations = " + List(identifiers) + "; };");
}

}

std::string ProjectText(ProjectSpec const &spec)
{
    std::vector<std::string> objects;
    std::vector<std::string> mainChildren;
    std::vector<std::string> targetIdentifiers;
    std::vector<std::string> references;
    int proxies = 0;

    std::string baseReference;
    if (!spec.baseConfiguration.empty()) {
        baseReference = "BASE";
        objects.push_back("BASE = {isa = PBXFileReference; path = " + Quote(spec.baseConfiguration) + "; sourceTree = \"<group>\"; };");
        mainChildren.push_back("BASE");
    }

    std::vector<std::string> remoteProjects;
    // Returns the identifier of the file reference for a project path, creating it on first use,
    // so that several dependencies on one project share a single reference. Creating it also
    // extends the main group and the project's list of references, which is why both are written
    // out only after all targets.
    auto projectReference = [&](std::string const &path) {
        for (size_t i = 0; i < remoteProjects.size(); ++i) {
            if (remoteProjects[i] == path) {
                return "PR_" + std::to_string(i);
            }
        }
        std::string identifier = "PR_" + std::to_string(remoteProjects.size());
        remoteProjects.push_back(path);
        objects.push_back(identifier + " = {isa = PBXFileReference; path = " + Quote(path) + "; sourceTree = \"<group>\"; };");
        mainChildren.push_back(identifier);
        references.push_back("{ProjectRef = " + identifier + "; }");
        return identifier;
    };
    // Listed projects come first, so they get PR_0 upwards in the order of the spec and are
    // present even if no target uses them.
    for (std::string const &path : spec.projectReferences) {
        projectReference(path);
    }

    for (TargetSpec const &target : spec.targets) {
        // The name becomes part of unquoted identifiers, so it must consist of plain characters
        // and be unique in the spec.
        std::string t = target.name;
        // Unset and empty differ: without a value the target's name is used, while an empty one
        // leaves the key out altogether.
        std::string productName = target.productName.value_or(t);
        std::string body = "isa = " + target.isa + "; name = " + Quote(t) + "; ";
        if (!productName.empty()) {
            body += "productName = " + Quote(productName) + "; ";
        }

        std::vector<std::string> phases;
        std::vector<std::string> sourceFiles;
        for (std::string const &source : target.sources) {
            // Numbered by the files collected so far: the first source of "App" gets F_App_0 and
            // B_App_0. The build phase lists the build file, which in turn points to the
            // reference.
            std::string reference = "F_" + t + "_" + std::to_string(sourceFiles.size());
            std::string buildFile = "B_" + t + "_" + std::to_string(sourceFiles.size());
            objects.push_back(reference + " = {isa = PBXFileReference; path = " + Quote(source) + "; sourceTree = \"<group>\"; };");
            objects.push_back(buildFile + " = {isa = PBXBuildFile; fileRef = " + reference + "; };");
            mainChildren.push_back(reference);
            sourceFiles.push_back(buildFile);
        }
        // Without sources the target gets no such phase at all, rather than an empty one.
        if (!sourceFiles.empty()) {
            objects.push_back("S_" + t + " = {isa = PBXSourcesBuildPhase; files = " + List(sourceFiles) + "; };");
            phases.push_back("S_" + t);
        }

        std::vector<std::string> frameworkFiles;
        for (std::string const &framework : target.frameworks) {
            std::string reference = "FR_" + t + "_" + std::to_string(frameworkFiles.size());
            std::string buildFile = "FB_" + t + "_" + std::to_string(frameworkFiles.size());
            objects.push_back(reference + " = {isa = PBXFileReference; path = " + Quote(framework) + "; sourceTree = BUILT_PRODUCTS_DIR; };");
            objects.push_back(buildFile + " = {isa = PBXBuildFile; fileRef = " + reference + "; };");
            frameworkFiles.push_back(buildFile);
        }
        // Continues the numbering of the local frameworks, since both fill `frameworkFiles`: after
        // one local framework the first remote one is FR_App_1. Proxies are numbered across all
        // targets instead, because their identifiers carry no target name.
        for (RemoteDependency const &remote : target.remoteFrameworks) {
            std::string proxy = "X_" + std::to_string(proxies++);
            std::string reference = "FR_" + t + "_" + std::to_string(frameworkFiles.size());
            std::string buildFile = "FB_" + t + "_" + std::to_string(frameworkFiles.size());
            // projectReference() may add an object itself. It runs while the argument is being
            // built, so that object comes before the proxy that names it. Type 2 goes with a
            // product of the other project, type 1 further down with a target to depend on.
            objects.push_back(proxy + " = {isa = PBXContainerItemProxy; containerPortal = " + projectReference(remote.projectPath) +
                "; proxyType = 2; remoteGlobalIDString = " + remote.remoteIdentifier + "; remoteInfo = " + Quote(remote.remoteInfo) + "; };");
            objects.push_back(reference + " = {isa = PBXReferenceProxy; path = " + Quote(remote.remoteInfo) +
                "; remoteRef = " + proxy + "; sourceTree = BUILT_PRODUCTS_DIR; };");
            objects.push_back(buildFile + " = {isa = PBXBuildFile; fileRef = " + reference + "; };");
            frameworkFiles.push_back(buildFile);
        }
        if (!frameworkFiles.empty()) {
            objects.push_back("W_" + t + " = {isa = PBXFrameworksBuildPhase; files = " + List(frameworkFiles) + "; };");
            phases.push_back("W_" + t);
        }
        body += "buildPhases = " + List(phases) + "; ";

        std::vector<std::string> dependencies;
        for (std::string const &dependency : target.dependencies) {
            // A local dependency names another target of the same spec. That target may come
            // later, as objects refer to each other by identifier and not by position.
            std::string identifier = "D_" + t + "_" + dependency;
            objects.push_back(identifier + " = {isa = PBXTargetDependency; target = T_" + dependency + "; };");
            dependencies.push_back(identifier);
        }
        for (RemoteDependency const &remote : target.remoteDependencies) {
            std::string proxy = "X_" + std::to_string(proxies++);
            std::string identifier = "D_" + t + "_" + proxy;
            objects.push_back(proxy + " = {isa = PBXContainerItemProxy; containerPortal = " + projectReference(remote.projectPath) +
                "; proxyType = 1; remoteGlobalIDString = " + remote.remoteIdentifier + "; remoteInfo = " + Quote(remote.remoteInfo) + "; };");
            objects.push_back(identifier + " = {isa = PBXTargetDependency; targetProxy = " + proxy + "; };");
            dependencies.push_back(identifier);
        }
        body += "dependencies = " + List(dependencies) + "; ";

        AddConfigurations(&objects, "CL_" + t, target.configurations, target.settings, "");
        body += "buildConfigurationList = CL_" + t + "; ";

        // Product type, product and build rules are written for native targets only. A legacy
        // target gets a fixed call of make, and another kind, such as an aggregate, gets neither.
        if (target.isa == "PBXNativeTarget") {
            body += "productType = " + Quote(target.productType) + "; ";
            if (!target.product.empty()) {
                objects.push_back("P_" + t + " = {isa = PBXFileReference; path = " + Quote(target.product) + "; sourceTree = BUILT_PRODUCTS_DIR; };");
                mainChildren.push_back("P_" + t);
                body += "productReference = P_" + t + "; ";
            }
            std::vector<std::string> rules;
            for (std::string const &rule : target.buildRules) {
                std::string identifier = "R_" + t + "_" + std::to_string(rules.size());
                // A rule is raw text placed inside the braces, so it must end its own last setting
                // with a semicolon.
                objects.push_back(identifier + " = {isa = PBXBuildRule; " + rule + " };");
                rules.push_back(identifier);
            }
            body += "buildRules = " + List(rules) + "; ";
        } else if (target.isa == "PBXLegacyTarget") {
            body += "buildToolPath = /usr/bin/make; buildArgumentsString = \"$(ACTION)\"; passBuildSettingsInEnvironment = 1; ";
        }
        objects.push_back("T_" + t + " = {" + body + "};");
        targetIdentifiers.push_back("T_" + t);
    }

    // Only the project's own configurations carry the base configuration file; the targets' lists
    // pass none.
    AddConfigurations(&objects, "PCL", spec.configurations, spec.settings, baseReference);
    // These two come last because the target loop is still adding children, targets and project
    // references up to its end.
    objects.push_back("MAIN = {isa = PBXGroup; children = " + List(mainChildren) + "; sourceTree = \"<group>\"; };");
    objects.push_back("ROOT = {isa = PBXProject; buildConfigurationList = PCL; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; "
        "targets = " + List(targetIdentifiers) + "; projectReferences = " + List(references) + "; };");

    std::string text = "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 46;\n\tobjects = {\n";
    for (std::string const &object : objects) {
        text += "\t\t" + object + "\n";
    }
    return text + "\t};\n\trootObject = ROOT;\n}\n";
}

// Writes the build action of a scheme, where only the running flag varies between entries. For a
// project from ProjectText() the identifier has to be "T_" plus the target name. Values are not
// escaped, so they must not hold XML special characters.
std::string SchemeText(std::vector<SchemeEntry> const &entries, bool parallelize, bool implicitDependencies)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scheme version=\"1.3\">\n"
        "<BuildAction parallelizeBuildables=\"" + std::string(parallelize ? "YES" : "NO") +
        "\" buildImplicitDependencies=\"" + std::string(implicitDependencies ? "YES" : "NO") + "\">\n<BuildActionEntries>\n";
    for (SchemeEntry const &entry : entries) {
        text += "<BuildActionEntry buildForTesting=\"YES\" buildForRunning=\"" + std::string(entry.buildForRunning ? "YES" : "NO") +
            "\" buildForProfiling=\"YES\" buildForArchiving=\"YES\" buildForAnalyzing=\"YES\">\n"
            "<BuildableReference BuildableIdentifier=\"primary\" BlueprintIdentifier=\"" + entry.identifier +
            "\" BuildableName=\"" + entry.name + "\" BlueprintName=\"" + entry.name +
            "\" ReferencedContainer=\"container:" + entry.container + "\"></BuildableReference>\n</BuildActionEntry>\n";
    }
    return text + "</BuildActionEntries>\n</BuildAction>\n</Scheme>\n";
}

// The items are finished XML elements and are placed in the workspace unchanged.
std::string WorkspaceText(std::string const &items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workspace version=\"1.0\">\n" + items + "\n</Workspace>\n";
}

// Flushes before the capture so that earlier output stays out of it, and again after the body so
// that buffered output gets in. gtest allows one stderr capture at a time, so the body must not
// start its own.
std::string Stderr(std::function<void()> const &body)
{
    fflush(stderr);
    testing::internal::CaptureStderr();
    body();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

// The user and process values are fixed, so results do not depend on who runs the tests. The
// developer directory points to the fixtures, which are read through the disk filesystem, while
// projects come from `filesystem`.
Planning::Planning() :
    user("501", "tester", "20", "staff", std::string("/home/tester")),
    processContext(
        "/usr/bin/zendrel",
        "/work",
        {},
        {
            { "DEVELOPER_DIR", testsupport::FixturesDir() + "/developer" },
            { "HOME", "/home/tester" },
            { "PATH", "/usr/local/bin:/usr/bin:/bin" },
            { "USER", "tester" },
        })
{
    ext::optional<pbxbuild::Build::Environment> environment =
        pbxbuild::Build::Environment::Default(&user, &processContext, &diskFilesystem);
    // Without a default environment the member stays unset, and projectContext() cannot be used,
    // since it reads the base environment from it.
    if (environment) {
        buildEnvironment.reset(new pbxbuild::Build::Environment(*environment));
    }
}

void Planning::addProject(std::string const &bundle, ProjectSpec const &spec)
{
    filesystem.addFile(bundle + "/project.pbxproj", ProjectText(spec));
}

// The bundle must have been added under the same path before. The check is an EXPECT because
// gtest's ASSERT macros return without a value and so do not compile in a function that returns
// one.
pbxbuild::WorkspaceContext Planning::projectContext(std::string const &bundle)
{
    pbxproj::PBX::Project::shared_ptr project = pbxproj::PBX::Project::Open(&filesystem, bundle);
    EXPECT_NE(nullptr, project) << bundle;
    return pbxbuild::WorkspaceContext::Project(&filesystem, user.userName(), buildEnvironment->baseEnvironment(), project);
}

// Fixes the action to "build"; tests vary just the configuration and the setting levels passed as
// overrides.
pbxbuild::Build::Context Planning::buildContext(
    pbxbuild::WorkspaceContext const &workspaceContext,
    std::string const &configuration,
    std::vector<pbxsetting::Level> const &overrides)
{
    return pbxbuild::Build::Context(workspaceContext, nullptr, nullptr, "build", configuration, false, overrides);
}

// Takes the first match in the order of projects(), so a name used in two projects gives the
// target of the earlier one. An unknown name gives null, which the caller has to check.
pbxproj::PBX::Target::shared_ptr FindTarget(pbxbuild::WorkspaceContext const &context, std::string const &name)
{
    for (auto const &entry : context.projects()) {
        for (pbxproj::PBX::Target::shared_ptr const &target : entry.second->targets()) {
            if (target->name() == name) {
                return target;
            }
        }
    }
    return nullptr;
}

}
