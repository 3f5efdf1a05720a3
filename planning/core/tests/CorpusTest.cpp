/*
 * Real projects and workspaces from elsewhere, planned with our own
 * developer directory: every target gets its environment or one error line
 * naming what the directory lacks, and every scheme's targets resolve and
 * order in both the parallel and the sequential mode.
 */

#include "PlanningTestSupport.h"

#include <pbxbuild/Build/DependencyResolver.h>
#include <testsupport/Paths.h>
#include <xcscheme/XC/BuildAction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// Picks the configuration to plan a project with: the default its list names, else the first in
// the list. Without any configurations it returns Release, even if the list names a default.
std::string ConfigurationOf(pbxproj::PBX::Project const &project)
{
    auto const &list = project.buildConfigurationList();
    // Also guards front() below, which must not be called on an empty vector.
    if (list == nullptr || list->buildConfigurations().empty()) {
        return "Release";
    }
    if (!list->defaultConfigurationName().empty()) {
        return list->defaultConfigurationName();
    }
    return list->buildConfigurations().front()->name();
}

/* The corpus holds project files only: a base configuration file it lacks
 * reads as an empty one, so its targets plan as they would beside it.
 * Projects are read through resolved paths, so the corpus folder is
 * recognised both as given and resolved: it may be reached through a
 * symbolic link. */
class CorpusFilesystem : public libutil::DefaultFilesystem {
private:
    // Each entry ends in a slash, so a neighbour such as /x/corpus-old is not taken for part of
    // /x/corpus.
    std::vector<std::string> _folders;

public:
    CorpusFilesystem()
    {
        std::string given = testsupport::CorpusDir();
        std::string resolved = resolvePath(given);
        _folders.push_back(given + "/");
        // An empty result must not be added: with the slash it would become "/", and every
        // absolute path would then count as inside the corpus.
        if (!resolved.empty() && resolved != given) {
            _folders.push_back(resolved + "/");
        }
    }

    bool read(std::vector<uint8_t> *contents, std::string const &path, ext::optional<size_t> offset, ext::optional<size_t> length) const override
    {
        // The disk is asked first, so a configuration file that does exist is read with its real
        // content. Only a failed read can reach the fallback.
        if (libutil::DefaultFilesystem::read(contents, path, offset, length)) {
            return true;
        }
        std::string const suffix = ".xcconfig";
        // The length test comes first because the subtraction is unsigned: for a path shorter than
        // the nine characters of the suffix it would wrap, and compare would throw.
        if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 && inCorpus(path)) {
            // Drops whatever the buffer held before the call, so the caller sees an empty file.
            contents->clear();
            return true;
        }
        return false;
    }

private:
    bool inCorpus(std::string const &path) const
    {
        for (std::string const &folder : _folders) {
            if (path.compare(0, folder.size(), folder) == 0) {
                return true;
            }
        }
        return false;
    }
};

// Finds bundle folders from the files inside them, as only files are listed. The set merges the
// many files of one bundle into one entry and returns the bundles sorted.
std::vector<std::string> Bundles(std::string const &folder, std::string const &suffix)
{
    std::set<std::string> bundles;
    for (std::string const &file : testsupport::FilesBelow(folder, {})) {
        // Cuts the path after the innermost bundle name. For a/App.xcodeproj/project.pbxproj the
        // suffix starts at 5, and 5 + 10 characters give a/App.xcodeproj.
        size_t end = file.rfind(suffix + "/");
        // The workspace inside a project bundle belongs to that project and is not listed by
        // itself. The project is still found through its other files.
        if (end != std::string::npos && file.find(".xcodeproj/project.xcworkspace") == std::string::npos) {
            bundles.insert(file.substr(0, end + suffix.size()));
        }
    }
    return std::vector<std::string>(bundles.begin(), bundles.end());
}

}

TEST(PlanningCorpus, EveryProjectTargetGetsAnEnvironmentOrOneErrorLine)
{
    ZENDREL_REQUIRE_CORPUS();
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    // Given to the workspace context, which may need configuration files the corpus lacks; the
    // project files themselves are opened through the plain disk filesystem.
    CorpusFilesystem corpusFilesystem;

    /* Targets planned of all targets, per project; the others need a
     * product type or SDK our developer directory does not have. */
    struct Expected {
        // Targets that got an environment. The rest of the total must each fail with one error
        // line.
        size_t planned;
        size_t targets;
    };
    // Keys are paths below the corpus's pbxproj folder. { 10, 35 } means that 10 targets plan and
    // the other 25 print an error. The first number depends on the product types and SDKs in our
    // developer directory and changes when those do; the second depends only on the project file.
    std::map<std::string, Expected> expected = {
        { "CocoaPods-Xcodeproj/Sample Project/8.0-format.xcodeproj", { 10, 35 } },
        { "CocoaPods-Xcodeproj/Sample Project/Circular.xcodeproj", { 2, 2 } },
        { "CocoaPods-Xcodeproj/Sample Project/Cocoa Application.xcodeproj", { 10, 35 } },
        { "CocoaPods-Xcodeproj/Sample Project/ReferencedProject/ReferencedProject.xcodeproj", { 1, 3 } },
        { "CocoaPods-Xcodeproj/SharedSchemes/SharedSchemes.xcodeproj", { 0, 1 } },
        { "CocoaPods-Xcodeproj@c2747cf/Sample Project/Cocoa Application.xml.xcodeproj", { 10, 35 } },
        { "Sparkle/Sparkle.xcodeproj", { 13, 21 } },
        { "Sparkle@5d44acb/Sparkle.xcodeproj", { 0, 3 } },
        { "XcodeGen/SPM/SPM.xcodeproj", { 0, 4 } },
        { "XcodeGen/TestProject/AnotherProject/AnotherProject.xcodeproj", { 0, 4 } },
        { "fltk@3e1da30/ide/Xcode3/FLTK.xcodeproj", { 71, 78 } },
        { "fltk@47ed5a1/ide/Xcode3/Project Templates/FLTK/___PROJECTNAME___.xcodeproj", { 0, 1 } },
        { "realm-swift/Realm.xcodeproj", { 6, 13 } },
        { "sample-food-truck/Food Truck.xcodeproj", { 0, 3 } },
        { "tuist-XcodeProj/FileSharedAcrossTargets/FileSharedAcrossTargets.xcodeproj", { 0, 2 } },
        { "tuist-XcodeProj/SynchronizedRootGroups/SynchronizedRootGroups.xcodeproj", { 0, 1 } },
        { "tuist-XcodeProj/WithoutWorkspace/WithoutWorkspace.xcodeproj", { 1, 4 } },
        { "tuist-XcodeProj/Xcode16ProjectReferenceOrder/Test.xcodeproj", { 0, 1 } },
        { "tuist-XcodeProj/iOS/BuildSettings.xcodeproj", { 0, 0 } },
        { "tuist-XcodeProj/iOS/Project.xcodeproj", { 0, 2 } },
        { "tuist-XcodeProj/iOS/ProjectWithSwiftPackageTraits.xcodeproj", { 0, 2 } },
        { "xscreensaver/OSX/xscreensaver.xcodeproj", { 16, 333 } },
    };
    /* Unreadable on purpose: a merge conflict left in the file. */
    std::set<std::string> unreadable = { "CocoaPods-Xcodeproj/Sample Project/ProjectInMergeConflict/ProjectInMergeConflict.xcodeproj" };

    // Ends in a slash, so cutting root.size() characters off a bundle path leaves exactly the key
    // used in the table.
    std::string root = testsupport::CorpusDir() + "/pbxproj/";
    std::set<std::string> seen;
    for (std::string const &bundle : Bundles(root, ".xcodeproj")) {
        std::string name = bundle.substr(root.size());
        SCOPED_TRACE(name);
        // Recorded before the unreadable projects are skipped, because the final count includes
        // them.
        seen.insert(name);
        pbxproj::PBX::Project::shared_ptr project;
        // What the reader prints is captured and dropped; only the resulting project is judged.
        plantest::Stderr([&] {
            project = pbxproj::PBX::Project::Open(&planning.diskFilesystem, bundle);
        });
        if (unreadable.count(name) != 0) {
            EXPECT_EQ(nullptr, project);
            continue;
        }
        ASSERT_NE(nullptr, project);

        /* Nested projects that are missing are the reader's to report. */
        std::unique_ptr<pbxbuild::Build::Context> context;
        plantest::Stderr([&] {
            pbxbuild::WorkspaceContext workspaceContext = pbxbuild::WorkspaceContext::Project(
                &corpusFilesystem, "tester", planning.buildEnvironment->baseEnvironment(), project);
            // Created inside the capture but needed after it, hence the pointer that is filled
            // here. No scheme or group is given, so the project's targets are planned directly.
            context.reset(new pbxbuild::Build::Context(workspaceContext, nullptr, nullptr, "build", ConfigurationOf(*project), true, {}));
        });

        size_t planned = 0;
        for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
            SCOPED_TRACE(target->name());
            // Carries the outcome out of the lambda, since the capture returns only the printed
            // text.
            bool created = false;
            std::string errors = plantest::Stderr([&] {
                created = static_cast<bool>(context->targetEnvironment(*planning.buildEnvironment, target));
            });
            if (created) {
                planned++;
                /* Build rules naming tools we lack only warn. */
                EXPECT_EQ(std::string::npos, errors.find("error: ")) << errors;
            } else {
                /* One line, naming the SDK or product type we lack. */
                EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
                // 29 and 34 are the lengths of the two prefixes, so only the start of the line is
                // compared and the missing name after it may vary. If a message is reworded, its
                // length here must change too.
                EXPECT_TRUE(errors.compare(0, 29, "error: unable to find sdkroot") == 0 ||
                            errors.compare(0, 34, "error: unable to find product type") == 0) << errors;
            }
        }
        // Uses find and not the index operator, which would add a zero entry for an unlisted
        // project and so upset the final count as well.
        auto it = expected.find(name);
        ASSERT_NE(expected.end(), it) << "unlisted project";
        EXPECT_EQ(it->second.planned, planned);
        EXPECT_EQ(it->second.targets, project->targets().size());

        /* Every target's dependencies resolve and order, or form a cycle. */
        plantest::Stderr([&] {
            // Neither the order nor the printed text is checked, because a cycle is an accepted
            // outcome here. The step shows that resolving and ordering finish for each project,
            // including those whose targets could not all be planned.
            pbxbuild::Build::DependencyResolver(*planning.buildEnvironment).resolveLegacyDependencies(*context, true, ext::nullopt).ordered();
        });
    }
    // Each bundle found was already matched against one of the two lists, so equal sizes mean that
    // no listed project is missing from the disk: 22 readable and 1 unreadable make 23.
    EXPECT_EQ(expected.size() + unreadable.size(), seen.size());
}

namespace {

/* The scheme at `path` with its build action's parallel mode as asked. */
std::shared_ptr<xcscheme::XC::Scheme> SchemeInMode(std::string const &path, std::string const &name, bool parallel)
{
    libutil::DefaultFilesystem disk;
    std::vector<uint8_t> bytes;
    // An unreadable scheme gives null, which the caller asserts against before using the result.
    if (!disk.read(&bytes, path)) {
        return nullptr;
    }
    std::string text(bytes.begin(), bytes.end());
    // Tries both spellings, so the current value need not be known. To get NO from a file that
    // says YES, the first pass rewrites it and the second replaces NO with itself. A file without
    // the attribute is left unchanged, and the caller's check of the mode decides whether that is
    // right.
    for (char const *word : { "\"YES\"", "\"NO\"" }) {
        std::string from = std::string("parallelizeBuildables = ") + word;
        size_t at = text.find(from);
        if (at != std::string::npos) {
            text.replace(at, from.size(), std::string("parallelizeBuildables = ") + (parallel ? "\"YES\"" : "\"NO\""));
        }
    }
    libutil::MemoryFilesystem memory;
    // The edited text is stored under the original path, but in memory, so the corpus file on disk
    // is not touched.
    memory.addFile(path, text);
    return xcscheme::XC::Scheme::Open(&memory, name, "", path);
}

}

TEST(PlanningCorpus, WorkspaceSchemesResolveInBothModes)
{
    ZENDREL_REQUIRE_CORPUS();
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);

    /* Projects loaded, and the targets each scheme builds. */
    struct Expected {
        size_t projects;
        // Scheme name to the number of targets in its dependency graph, which can include targets
        // that are only depended on.
        std::map<std::string, size_t> schemes;
    };
    // An entry of { 0, {} } requires that no project loads and that no scheme turns up either. The
    // last workspace must load four projects, and each of its two schemes must give a graph of one
    // target.
    std::map<std::string, Expected> expected = {
        /* Their projects are not in the corpus. */
        { "CocoaPods-Xcodeproj/Otto's Remote.xcworkspace", { 0, {} } },
        { "CocoaPods-Xcodeproj/libPusher.xcworkspace", { 0, {} } },
        { "realm-swift/examples/ios/objc/RealmExamples.xcworkspace", { 0, {} } },
        { "tuist-XcodeProj/Workspace.xcworkspace", { 0, {} } },
        { "CocoaPods-Xcodeproj/WorkspaceSchemes/WorkspaceSchemes.xcworkspace",
          { 4, { { "WorkspaceSchemesScheme", 1 }, { "scheme_in_subgroup_with_location", 1 } } } },
    };

    std::string root = testsupport::CorpusDir() + "/workspace/";
    std::set<std::string> seen;
    for (std::string const &bundle : Bundles(root, ".xcworkspace")) {
        std::string name = bundle.substr(root.size());
        SCOPED_TRACE(name);
        auto workspace = xcworkspace::XC::Workspace::Open(&planning.diskFilesystem, bundle);
        ASSERT_NE(nullptr, workspace);
        std::unique_ptr<pbxbuild::WorkspaceContext> context;
        plantest::Stderr([&] {
            // The workspace context has no default to start from, so it too is built inside the
            // capture and kept through a pointer.
            context.reset(new pbxbuild::WorkspaceContext(pbxbuild::WorkspaceContext::Workspace(
                &planning.diskFilesystem, "tester", planning.buildEnvironment->baseEnvironment(), workspace)));
        });
        seen.insert(name);
        auto it = expected.find(name);
        ASSERT_NE(expected.end(), it) << "unlisted workspace";
        EXPECT_EQ(it->second.projects, context->projects().size());
        // Started afresh for each workspace, since scheme names need only be matched within one.
        std::map<std::string, size_t> schemes;
        for (std::shared_ptr<xcscheme::SchemeGroup> const &group : context->schemeGroups()) {
            for (std::shared_ptr<xcscheme::XC::Scheme> const &original : group->schemes()) {
                for (bool parallel : { true, false }) {
                    // The scheme is opened again from its file with the mode changed, while the
                    // group it came from is used as it is.
                    auto scheme = SchemeInMode(original->path(), original->name(), parallel);
                    ASSERT_NE(nullptr, scheme);
                    ASSERT_NE(nullptr, scheme->buildAction());
                    // Confirms that the text replacement took effect. Without this, both passes
                    // could run in the same mode and still succeed.
                    EXPECT_EQ(parallel, scheme->buildAction()->parallelizeBuildables());
                    pbxbuild::Build::Context buildContext(*context, scheme, group, "build", "Debug", true, {});
                    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> graph;
                    std::string errors = plantest::Stderr([&] {
                        graph = pbxbuild::Build::DependencyResolver(*planning.buildEnvironment).resolveSchemeDependencies(buildContext);
                    });
                    SCOPED_TRACE(original->name() + (parallel ? " parallel" : " sequential"));
                    // Stricter than the project test: resolving a scheme must print nothing at
                    // all, not even a warning.
                    EXPECT_EQ("", errors);
                    // An ordering must exist here, so a dependency cycle is a failure and not an
                    // accepted outcome.
                    EXPECT_TRUE(graph.ordered());
                    // Both modes write to the same key, so the value compared below is that of the
                    // sequential pass, which runs last.
                    schemes[original->name()] = graph.nodes().size();
                }
            }
        }
        // Comparing the maps checks names and counts together, so an extra or a missing scheme
        // fails as well.
        EXPECT_EQ(it->second.schemes, schemes);
    }
    // Catches a listed workspace that was not found on disk; one found but not listed has already
    // ended the test above.
    EXPECT_EQ(expected.size(), seen.size());
}
