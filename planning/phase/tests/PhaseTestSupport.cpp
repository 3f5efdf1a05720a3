/*
 * Turns short descriptions of targets and phases into project text, and plans them without
 * touching a real project on disk. ProjectText writes the objects, Planner::plan stores the text
 * in the planning filesystem, builds the environment from it and collects invocations, files,
 * failures and error output into a Plan, which the tests then search. The file has to be stored
 * before environment() is called, since that opens the project by its path. One planner is shared,
 * so projects are kept apart by their names.
 */
#include "PhaseTestSupport.h"

#include <pbxsetting/Setting.h>

#include <gtest/gtest.h>

namespace phasetest {

namespace {

// Nothing is escaped, so the text must not contain a quote or a backslash.
std::string Quote(std::string const &text)
{
    return "\"" + text + "\"";
}

// A comma follows each item, the last one too, which the project format allows: two items give (a,
// b, ) and none gives (). Without quoting, the items have to be plain words such as object
// identifiers.
std::string List(std::vector<std::string> const &items, bool quote = false)
{
    std::string text = "(";
    for (std::string const &item : items) {
        text += (quote ? Quote(item) : item) + ", ";
    }
    return text + ")";
}

}

// Identifiers are built from the target name and the positions: the first file of the first phase
// of Tool is F_Tool_0_0, its build file B_Tool_0_0 and the phase P_Tool_0. Target names therefore
// have to be unique within a project, and plain words, as identifiers are written without quotes.
std::string ProjectText(Project const &project)
{
    std::vector<std::string> objects = project.objects;
    std::vector<std::string> children;
    std::vector<std::string> targets;

    for (Target const &target : project.targets) {
        std::string t = target.name;
        std::vector<std::string> phases;
        for (size_t n = 0; n < target.phases.size(); ++n) {
            Phase const &phase = target.phases[n];
            std::string phaseIdentifier = "P_" + t + "_" + std::to_string(n);
            std::vector<std::string> files;
            for (size_t m = 0; m < phase.files.size(); ++m) {
                BuildFile const &file = phase.files[m];
                std::string suffix = t + "_" + std::to_string(n) + "_" + std::to_string(m);
                std::string reference = file.ref;
                // A given reference is used as it stands and its object must come from
                // project.objects. Otherwise one is made from the path. With neither, the build
                // file is written without a fileRef, which lets a test describe a broken entry.
                if (reference.empty() && !file.path.empty()) {
                    reference = "F_" + suffix;
                    bool absolute = file.path[0] == '/';
                    objects.push_back(reference + " = {isa = PBXFileReference; path = " + Quote(file.path) + "; " +
                        (file.fileType.empty() ? "" : "lastKnownFileType = " + file.fileType + "; ") +
                        "sourceTree = " + (absolute ? "\"<absolute>\"" : "\"<group>\"") + "; };");
                    // References made here join the main group, so their relative paths are
                    // resolved from it. Those supplied by a test do not, and can be added through
                    // groupChildren.
                    children.push_back(reference);
                }
                std::string settings = file.settings;
                if (!file.attributes.empty()) {
                    settings += "ATTRIBUTES = " + List(file.attributes) + "; ";
                }
                objects.push_back("B_" + suffix + " = {isa = PBXBuildFile; " +
                    (reference.empty() ? "" : "fileRef = " + reference + "; ") +
                    (settings.empty() ? "" : "settings = {" + settings + "}; ") + "};");
                files.push_back("B_" + suffix);
            }
            // The body is raw text placed before the closing brace, so each setting in it has to
            // end with a semicolon.
            objects.push_back(phaseIdentifier + " = {isa = " + phase.isa + "; files = " + List(files) + "; " + phase.body + "};");
            phases.push_back(phaseIdentifier);
        }

        // Debug is the one configuration of target and project, and it is the one that
        // Planner::environment asks for.
        objects.push_back("C_" + t + " = {isa = XCBuildConfiguration; name = Debug; buildSettings = {" + target.settings + "}; };");
        objects.push_back("CL_" + t + " = {isa = XCConfigurationList; buildConfigurations = (C_" + t + ", ); defaultConfigurationName = Debug; };");

        std::string body = "isa = " + target.isa + "; name = " + Quote(t) + "; productName = " + Quote(t) + "; buildConfigurationList = CL_" + t +
            "; buildPhases = " + List(phases) + "; dependencies = (); ";
        // Product type, build rules and product reference are written for native targets alone;
        // aggregate and legacy targets go without them.
        if (target.isa == "PBXNativeTarget") {
            body += "productType = " + Quote(target.productType) + "; buildRules = " + List(target.buildRules) + "; ";
            if (!target.product.empty()) {
                objects.push_back("R_" + t + " = {isa = PBXFileReference; path = " + Quote(target.product) + "; sourceTree = BUILT_PRODUCTS_DIR; };");
                body += "productReference = R_" + t + "; ";
            }
        }
        // The free text of the target comes last, after the generated keys. It is how a legacy
        // target gets its tool path and arguments.
        objects.push_back("T_" + t + " = {" + body + target.body + "};");
        targets.push_back("T_" + t);
    }

    children.insert(children.end(), project.groupChildren.begin(), project.groupChildren.end());
    objects.push_back("PC = {isa = XCBuildConfiguration; name = Debug; buildSettings = {" + project.settings + "}; };");
    objects.push_back("PCL = {isa = XCConfigurationList; buildConfigurations = (PC, ); defaultConfigurationName = Debug; };");
    objects.push_back("MAIN = {isa = PBXGroup; children = " + List(children) + "; sourceTree = \"<group>\"; };");
    objects.push_back("ROOT = {isa = PBXProject; buildConfigurationList = PCL; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; "
        "targets = " + List(targets) + "; " + project.body + "};");

    std::string text = "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 46;\n\tobjects = {\n";
    // The objects are written after all have been gathered. Their order does not matter to the
    // format, as they refer to each other by identifier.
    for (std::string const &object : objects) {
        text += "\t\t" + object + "\n";
    }
    return text + "\t};\n\trootObject = ROOT;\n}\n";
}

// Matches the beginning of the log message; a message shorter than the prefix does not match. The
// pointers lead into this plan's own list, so they hold as long as the plan lives and its
// invocations are not changed.
std::vector<pbxbuild::Tool::Invocation const *> Plan::withLog(std::string const &prefix) const
{
    std::vector<pbxbuild::Tool::Invocation const *> result;
    for (pbxbuild::Tool::Invocation const &invocation : invocations) {
        if (invocation.logMessage.compare(0, prefix.size(), prefix) == 0) {
            result.push_back(&invocation);
        }
    }
    return result;
}

// Paths are compared as plain text, without normalizing. If several invocations list the same
// output the first one planned is returned, and null if there is none.
pbxbuild::Tool::Invocation const *Plan::producing(std::string const &path) const
{
    for (pbxbuild::Tool::Invocation const &invocation : invocations) {
        for (std::string const &output : invocation.outputs) {
            if (output == path) {
                return &invocation;
            }
        }
    }
    return nullptr;
}

Planner::Planner()
{
    // The extra specifications are read from the real disk, not from the planning filesystem. They
    // are registered once here, so projects planned later find the default and phase-tests
    // domains. Without a build environment there is nothing to register with.
    if (planning.buildEnvironment != nullptr) {
        planning.buildEnvironment->specManager()->registerDomains(&planning.diskFilesystem, {
            { "default", std::string(ZENDREL_PHASE_TEST_FIXTURES) + "/PhaseTestSpecifications.xcspec" },
            { "phase-tests", std::string(ZENDREL_PHASE_TEST_FIXTURES) + "/PhaseTestGroupings.xcspec" },
        });
    }
}

// Needs the project text to be stored already under /p with the given name. A missing target or
// environment is recorded as a test failure and returned as an empty result, so the caller can
// stop without a crash.
ext::optional<pbxbuild::Phase::Environment> Planner::environment(
    std::string const &name,
    std::string const &target,
    std::vector<std::pair<std::string, std::string>> const &overrides)
{
    std::vector<pbxsetting::Setting> settings = {
        pbxsetting::Setting::Parse("SYMROOT", "/build"),
        pbxsetting::Setting::Parse("OBJROOT", "/obj"),
    };
    // The caller's settings come after the two roots in the same level, which is the one given to
    // the build context.
    for (auto const &entry : overrides) {
        settings.push_back(pbxsetting::Setting::Parse(entry.first, entry.second));
    }
    pbxbuild::WorkspaceContext workspaceContext = planning.projectContext("/p/" + name + ".xcodeproj");
    pbxbuild::Build::Context buildContext = planning.buildContext(workspaceContext, "Debug", { pbxsetting::Level(settings) });

    pbxproj::PBX::Target::shared_ptr found = plantest::FindTarget(workspaceContext, target);
    EXPECT_NE(nullptr, found) << target;
    if (found == nullptr) {
        return ext::nullopt;
    }
    ext::optional<pbxbuild::Target::Environment> targetEnvironment = buildContext.targetEnvironment(*planning.buildEnvironment, found);
    EXPECT_TRUE(targetEnvironment) << target;
    if (!targetEnvironment) {
        return ext::nullopt;
    }
    return pbxbuild::Phase::Environment(*planning.buildEnvironment, buildContext, found, *targetEnvironment);
}

Plan Planner::plan(
    std::string const &name,
    Project const &project,
    std::string const &target,
    std::vector<std::pair<std::string, std::string>> const &overrides)
{
    planning.filesystem.addFile("/p/" + name + ".xcodeproj/project.pbxproj", ProjectText(project));

    Plan plan;
    // Loading and planning both run inside the capture, so messages of either kind end up in
    // errors, in the order they were printed.
    plan.errors = plantest::Stderr([&] {
        ext::optional<pbxbuild::Phase::Environment> phaseEnvironment = environment(name, target, overrides);
        if (!phaseEnvironment) {
            // Leaves the lambda and not the function: the plan is still returned, with its errors
            // but without invocations.
            return;
        }
        plan.settings = phaseEnvironment->targetEnvironment().environment();
        pbxbuild::Phase::PhaseInvocations invocations = pbxbuild::Phase::PhaseInvocations::Create(*phaseEnvironment, phaseEnvironment->target());
        plan.invocations = invocations.invocations();
        plan.auxiliaryFiles = invocations.auxiliaryFiles();
        plan.complete = invocations.complete();
        plan.failures = invocations.failures();
    });
    return plan;
}

Planner &SharedPlanner()
{
    // Created on first use and kept until the program ends, so the specifications are loaded once
    // for all tests. Files added by one test stay visible to the next, which is why tests use
    // different project names.
    static Planner planner;
    return planner;
}

}
