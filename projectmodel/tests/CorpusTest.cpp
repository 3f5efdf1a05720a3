/*
 * Loads the project files of the corpus through PBX::Project::Open and holds the results against
 * counts and messages written down here. A table of bundle paths drives the broad tests: one loads
 * each row and compares counts, one walks the corpus directories for project files absent from the
 * table, and one scans the messages of each row for unwanted or repeated lines. The other tests
 * open single bundles and look at one trait, such as a dependency cycle. Each test starts with
 * ZENDREL_REQUIRE_CORPUS, ahead of its first use of the corpus path.
 */
#include "ProjectTestSupport.h"

#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <pbxproj/pbxproj.h>
#include <testsupport/Paths.h>

#include <cstring>
#include <set>

using namespace pbxproj;

namespace {

/*
 * Every project file of the corpus with its number of targets and of build
 * files, counted without our reader: for the ASCII files with
 *   grep -cE 'isa = "?(PBXNativeTarget|PBXLegacyTarget|PBXAggregateTarget)"?;'
 *   grep -cE 'isa = "?PBXBuildFile"?;'
 * and for the two XML files with Python's plistlib, counting the values of
 * "objects" by their "isa".
 */
struct Row {
    // Relative to the corpus directory, with no leading slash and without the trailing
    // "/project.pbxproj". TheTableCoversEveryProjectFile compares it as text with paths cut to the
    // same form.
    char const *bundle;
    size_t targets;
    size_t buildFiles;
};

Row const Rows[] = {
    { "pbxproj/CocoaPods-Xcodeproj/Sample Project/8.0-format.xcodeproj", 35, 108 },
    { "pbxproj/CocoaPods-Xcodeproj/Sample Project/Circular.xcodeproj", 2, 0 },
    { "pbxproj/CocoaPods-Xcodeproj/Sample Project/Cocoa Application.xcodeproj", 35, 107 },
    { "pbxproj/CocoaPods-Xcodeproj/Sample Project/ReferencedProject/ReferencedProject.xcodeproj", 3, 21 },
    { "pbxproj/CocoaPods-Xcodeproj/SharedSchemes/SharedSchemes.xcodeproj", 1, 12 },
    { "pbxproj/CocoaPods-Xcodeproj@c2747cf/Sample Project/Cocoa Application.xml.xcodeproj", 35, 107 },
    { "pbxproj/Sparkle/Sparkle.xcodeproj", 21, 454 },
    { "pbxproj/Sparkle@5d44acb/Sparkle.xcodeproj", 3, 52 },
    { "pbxproj/XcodeGen/SPM/SPM.xcodeproj", 4, 12 },
    { "pbxproj/XcodeGen/TestProject/AnotherProject/AnotherProject.xcodeproj", 4, 0 },
    { "pbxproj/fltk@3e1da30/ide/Xcode3/FLTK.xcodeproj", 78, 774 },
    { "pbxproj/fltk@47ed5a1/ide/Xcode3/Project Templates/FLTK/___PROJECTNAME___.xcodeproj", 1, 6 },
    { "pbxproj/realm-swift/Realm.xcodeproj", 13, 405 },
    { "pbxproj/sample-food-truck/Food Truck.xcodeproj", 3, 109 },
    { "pbxproj/tuist-XcodeProj/FileSharedAcrossTargets/FileSharedAcrossTargets.xcodeproj", 2, 4 },
    { "pbxproj/tuist-XcodeProj/SynchronizedRootGroups/SynchronizedRootGroups.xcodeproj", 1, 0 },
    { "pbxproj/tuist-XcodeProj/WithoutWorkspace/WithoutWorkspace.xcodeproj", 4, 4 },
    { "pbxproj/tuist-XcodeProj/Xcode16ProjectReferenceOrder/Test.xcodeproj", 1, 5 },
    { "pbxproj/tuist-XcodeProj/iOS/BuildSettings.xcodeproj", 0, 0 },
    { "pbxproj/tuist-XcodeProj/iOS/Project.xcodeproj", 2, 13 },
    { "pbxproj/tuist-XcodeProj/iOS/ProjectWithSwiftPackageTraits.xcodeproj", 2, 14 },
    { "pbxproj/xscreensaver/OSX/xscreensaver.xcodeproj", 333, 4894 },
    { "workspace/CocoaPods-Xcodeproj/WorkspaceSchemes/GroupLocation/Group2Location/project_in_subgroup/project_in_subgroup.xcodeproj", 1, 5 },
    { "workspace/CocoaPods-Xcodeproj/WorkspaceSchemes/GroupLocation/GroupTypeGroupLocation/project_in_group_type_group/project_in_group_type_group.xcodeproj", 1, 5 },
    { "workspace/CocoaPods-Xcodeproj/WorkspaceSchemes/WorkspaceSchemesApp/WorkspaceSchemesApp.xcodeproj", 1, 5 },
    { "workspace/CocoaPods-Xcodeproj/WorkspaceSchemes/WorkspaceSchemesFramework/WorkspaceSchemesFramework.xcodeproj", 1, 1 },
};

/* Deliberately broken: holds unresolved merge-conflict markers. */
char const *const MergeConflict = "pbxproj/CocoaPods-Xcodeproj/Sample Project/ProjectInMergeConflict/ProjectInMergeConflict.xcodeproj";

// The outcome of one load. The project is null when the file is refused, and errors then holds the
// reason, which is why the assertions print it.
struct Opened {
    PBX::Project::shared_ptr project;
    std::string errors;
};

// Runs the load inside projtest::Stderr, which returns the text written meanwhile. The lambda
// captures by reference, so opened.project is already set when errors is assigned.
Opened Open(std::string const &bundle)
{
    // Destroyed on return, so the tests work with a project whose filesystem no longer exists.
    libutil::DefaultFilesystem filesystem;
    Opened opened;
    opened.errors = projtest::Stderr([&] {
        opened.project = PBX::Project::Open(&filesystem, testsupport::CorpusDir() + "/" + bundle);
    });
    return opened;
}

}

TEST(PbxprojCorpus, EveryProjectLoadsWithTheCountsTakenIndependently)
{
    ZENDREL_REQUIRE_CORPUS();
    for (Row const &row : Rows) {
        SCOPED_TRACE(row.bundle);
        Opened opened = Open(row.bundle);
        // A failed ASSERT leaves the whole test, because the lines below dereference the project.
        // The rows after a refused project are then not checked.
        ASSERT_NE(opened.project, nullptr) << opened.errors;

        /* Newer object kinds and keys give warnings at most. */
        for (std::string const &line : projtest::Lines(opened.errors)) {
            // Nine is the length of "warning: ", so a line starting with "error: " compares
            // unequal and fails the row.
            EXPECT_EQ(line.compare(0, 9, "warning: "), 0) << line;
        }

        EXPECT_EQ(opened.project->targets().size(), row.targets);
        size_t buildFiles = 0;
        // Counted over the object map, where a build file appears once under its identifier. A
        // count through the phases would take a file listed by two phases twice.
        for (auto const &entry : opened.project->objects()) {
            if (entry.second->isa(ISA::PBXBuildFile)) {
                buildFiles++;
            }
        }
        EXPECT_EQ(buildFiles, row.buildFiles);

        /* Every build file reached through a phase is a loaded object. */
        for (auto const &target : opened.project->targets()) {
            EXPECT_EQ(target->project(), opened.project);
            for (auto const &phase : target->buildPhases()) {
                for (auto const &file : phase->files()) {
                    // This compares instances, not contents. The map's at() gives null for an
                    // unknown identifier, so an unregistered file shows up as a mismatch here.
                    EXPECT_EQ(opened.project->objects().at(file->identifier()), file);
                }
            }
        }
        if (opened.project->mainGroup() != nullptr) {
            // The result is dropped on purpose of the check: the call only has to return, whatever
            // the shape of the group tree. A project may have no main group, hence the test for
            // null.
            opened.project->mainGroup()->resolve();
        }
    }
}

TEST(PbxprojCorpus, TheTableCoversEveryProjectFile)
{
    ZENDREL_REQUIRE_CORPUS();
    // The conflicted bundle cannot have a row, since rows must load, but its file lies in the
    // walked directories and has to count as listed.
    std::set<std::string> listed = { MergeConflict };
    for (Row const &row : Rows) {
        listed.insert(row.bundle);
    }
    std::string corpus = testsupport::CorpusDir() + "/";
    for (char const *kind : { "pbxproj", "workspace" }) {
        for (std::string const &file : testsupport::FilesBelow(corpus + kind, { "/project.pbxproj" })) {
            // The slash at the end of corpus makes the cut leave no leading slash. With corpus
            // "/c/", the file "/c/pbxproj/Sparkle/Sparkle.xcodeproj/project.pbxproj" gives
            // "pbxproj/Sparkle/Sparkle.xcodeproj".
            std::string bundle = libutil::FSUtil::GetDirectoryName(file).substr(corpus.size());
            // The check runs one way, from disk to table. A row whose file is gone passes here and
            // is left to the test that loads each row.
            EXPECT_EQ(listed.count(bundle), 1u) << bundle;
        }
    }
}

TEST(PbxprojCorpus, KeysWithoutBuildMeaningLoadWithoutAWord)
{
    ZENDREL_REQUIRE_CORPUS();
    /* Editor keys and comments on files, groups and phases; in Realm also
     * empty file lists of script phases; how Xcode 16 writes proxies. */
    struct Case {
        char const *bundle;
        // The whole expected stderr text, compared exactly and with its newline, so an empty
        // string demands a silent load.
        std::string errors;
    };
    for (Case const &c : std::vector<Case>{
        { "pbxproj/CocoaPods-Xcodeproj/Sample Project/Cocoa Application.xcodeproj", "" },
        { "pbxproj/fltk@3e1da30/ide/Xcode3/FLTK.xcodeproj", "" },
        { "pbxproj/realm-swift/Realm.xcodeproj", "warning: object version 54 may be unsupported\n" },
        /* Written by Xcode 16's format, with minimizedProjectReferenceProxies. */
        { "pbxproj/XcodeGen/TestProject/AnotherProject/AnotherProject.xcodeproj", "warning: object version 77 may be unsupported\n" },
    }) {
        SCOPED_TRACE(c.bundle);
        EXPECT_EQ(c.errors, Open(c.bundle).errors);
    }

    /* Nowhere in the corpus is such a key reported, nor any line twice. */
    for (Row const &row : Rows) {
        SCOPED_TRACE(row.bundle);
        // Made anew for each row: two projects may give the same warning, but one load may not
        // give it twice.
        std::set<std::string> seen;
        for (std::string const &line : projtest::Lines(Open(row.bundle).errors)) {
            EXPECT_TRUE(seen.insert(line).second) << line;
            for (char const *key : { "indentWidth", "tabWidth", "usesTabs", "wrapsLines", "comments", "includeInIndex",
                     "preferredProjectObjectVersion", "minimizedProjectReferenceProxies", "inputFileListPaths", "outputFileListPaths",
                     "languageSpecificationIdentifier" }) {
                // The name is sought together with its quotes and the word before them, as in: key
                // "comments". A line that holds the name elsewhere, for example in a path, does
                // not fail.
                EXPECT_EQ(std::string::npos, line.find(" key \"" + std::string(key) + "\"")) << line;
            }
        }
    }
}

TEST(PbxprojCorpus, MergeConflictMarkersFailWithOneErrorLine)
{
    ZENDREL_REQUIRE_CORPUS();
    Opened opened = Open(MergeConflict);
    EXPECT_EQ(opened.project, nullptr);
    auto lines = projtest::Lines(opened.errors);
    ASSERT_EQ(lines.size(), 1u) << opened.errors;
    // Only the start of the line is fixed. What follows the colon is the parser's own reason,
    // which may change without breaking this test.
    std::string prefix = "error: project file " + testsupport::CorpusDir() + "/" + MergeConflict + "/project.pbxproj is not parseable: ";
    EXPECT_EQ(lines[0].compare(0, prefix.size(), prefix), 0) << lines[0];
}

// Each of the two targets depends on the other, so one of them is always referred to before its
// own reading is done. Both links must still end at the instances held in the project's target
// list.
TEST(PbxprojCorpus, CircularDependenciesLoadAndHoldTheCycle)
{
    ZENDREL_REQUIRE_CORPUS();
    Opened opened = Open("pbxproj/CocoaPods-Xcodeproj/Sample Project/Circular.xcodeproj");
    ASSERT_NE(opened.project, nullptr) << opened.errors;
    auto const &targets = opened.project->targets();
    // The sizes are asserted because the indexing below would otherwise read past the end.
    ASSERT_EQ(targets.size(), 2u);
    ASSERT_EQ(targets[0]->dependencies().size(), 1u);
    ASSERT_EQ(targets[1]->dependencies().size(), 1u);
    EXPECT_EQ(targets[0]->dependencies()[0]->target(), targets[1]);
    EXPECT_EQ(targets[1]->dependencies()[0]->target(), targets[0]);
}

TEST(PbxprojCorpus, SynchronizedGroupsAreSkippedWithoutAWord)
{
    ZENDREL_REQUIRE_CORPUS();
    Opened opened = Open("pbxproj/tuist-XcodeProj/SynchronizedRootGroups/SynchronizedRootGroups.xcodeproj");
    ASSERT_NE(opened.project, nullptr) << opened.errors;
    // The object version accounts for the entire output, so a line about the synchronized group
    // would break the equality.
    EXPECT_EQ("warning: object version 73 may be unsupported\n", opened.errors);
    EXPECT_EQ(opened.project->targets()[0]->name(), "SynchronizedRootGroups");
    /* The target still names the folders it takes files from. */
    EXPECT_EQ(opened.project->targets()[0]->synchronizedFolders(), std::vector<std::string>({ "SynchronizedRootGroups" }));
}

// Follows the links in a circle: from the project reference to its product group, from each proxy
// there to its remoteRef, and from that to a containerPortal that must be the same instance as
// projectRef.
TEST(PbxprojCorpus, ReferenceProxiesReachTheirProject)
{
    ZENDREL_REQUIRE_CORPUS();
    Opened opened = Open("pbxproj/CocoaPods-Xcodeproj/Sample Project/Cocoa Application.xcodeproj");
    ASSERT_NE(opened.project, nullptr);
    ASSERT_FALSE(opened.project->projectReferences().empty());
    auto const &reference = opened.project->projectReferences()[0];
    ASSERT_NE(reference.projectRef(), nullptr);
    EXPECT_EQ(reference.projectRef()->path(), "ReferencedProject/ReferencedProject.xcodeproj");
    ASSERT_NE(reference.productGroup(), nullptr);
    size_t proxies = 0;
    for (auto const &child : reference.productGroup()->children()) {
        // The cast gives null for children of other kinds, which are passed over without a
        // failure.
        if (auto proxy = std::dynamic_pointer_cast<PBX::ReferenceProxy>(child)) {
            proxies++;
            ASSERT_NE(proxy->remoteRef(), nullptr);
            EXPECT_EQ(proxy->remoteRef()->containerPortal(), reference.projectRef());
        }
    }
    // Without this the test would pass on a product group that holds no proxy, having checked
    // nothing in the loop.
    EXPECT_GT(proxies, 0u);
}
