/*
 * Loads scheme files from the test corpus on disk and compares the model with counts taken
 * straight from the raw text, so the parser is not checked against itself. The first test opens
 * the files one at a time with Scheme::Open. The second derives the containers from the shared
 * scheme paths and opens them as SchemeGroups, expecting no output on stderr.
 */
#include <xcscheme/SchemeGroup.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using xcscheme::SchemeGroup;
using xcscheme::XC::Action;
using xcscheme::XC::Scheme;

namespace {

// Gathers the .xcscheme files below two corpus folders, those under /scheme first and then those
// under /workspace.
std::vector<std::string> SchemeFiles()
{
    std::vector<std::string> files;
    for (char const *kind : {"/scheme", "/workspace"}) {
        auto found = testsupport::FilesBelow(testsupport::CorpusDir() + kind, {".xcscheme"});
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

// Reads the file's bytes unchanged. A file that cannot be opened gives an empty string and no
// error.
std::string ReadText(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts opening tags by text search. The character required after the name keeps longer names
// out: BuildAction matches neither BuildActionEntry nor BuildActionEntries. Closing tags start
// with a slash and are not matched. The name goes into the pattern unescaped, so it must be free
// of regex characters.
size_t CountElements(std::string const &text, std::string const &element)
{
    std::regex const open("<" + element + "[\\s>/]");
    return std::distance(std::sregex_iterator(text.begin(), text.end(), open), std::sregex_iterator());
}

// The order must match actionNames in the test below, since the two are paired by index. The
// pointers do not own the actions, so the scheme has to outlive the list; an absent action is
// null.
std::vector<Action const *> Actions(Scheme const &scheme)
{
    return {
        scheme.buildAction().get(), scheme.testAction().get(), scheme.launchAction().get(),
        scheme.profileAction().get(), scheme.analyzeAction().get(), scheme.archiveAction().get(),
    };
}

}

TEST(SchemeCorpus, EverySchemeLoadsWithEveryAction)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem fs;
    auto const files = SchemeFiles();
    // Without this an empty corpus would pass, because the loop would have nothing to check.
    ASSERT_FALSE(files.empty());

    char const *const actionNames[] = {
        "BuildAction", "TestAction", "LaunchAction", "ProfileAction", "AnalyzeAction", "ArchiveAction",
    };

    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        std::string const name = libutil::FSUtil::GetBaseNameWithoutExtension(file);
        auto scheme = Scheme::Open(&fs, name, "", file);
        ASSERT_NE(nullptr, scheme);
        EXPECT_EQ(name, scheme->name());
        EXPECT_EQ(fs.resolvePath(file), scheme->path());

        /* An independent look at the raw text: each action element that
         * appears in the file is in the model, and no other. */
        std::string const text = ReadText(file);
        auto const actions = Actions(*scheme);
        for (size_t i = 0; i < actions.size(); i++) {
            SCOPED_TRACE(actionNames[i]);
            // An action is expected for exactly one opening tag; any other count expects null.
            EXPECT_EQ(CountElements(text, actionNames[i]) == 1, actions[i] != nullptr);
        }

        // Stays zero without a build action, so the comparison after the block also covers files
        // that have no entries.
        size_t entries = 0;
        if (scheme->buildAction() != nullptr) {
            entries = scheme->buildAction()->buildActionEntries().size();
            for (auto const &entry : scheme->buildAction()->buildActionEntries()) {
                ASSERT_NE(nullptr, entry->buildableReference());
                EXPECT_FALSE(entry->buildableReference()->blueprintIdentifier().empty());
                EXPECT_FALSE(entry->buildableReference()->referencedContainerType().empty());
            }
        }
        EXPECT_EQ(CountElements(text, "BuildActionEntry"), entries);

        // The text count cannot tell which action a script belongs to, so the pre- and
        // post-actions of all six actions are added up before comparing.
        size_t scripts = 0;
        for (Action const *action : actions) {
            if (action != nullptr) {
                scripts += action->preActions().size() + action->postActions().size();
                for (auto const &list : {action->preActions(), action->postActions()}) {
                    for (auto const &execute : list) {
                        EXPECT_FALSE(execute->actionType().empty());
                        EXPECT_NE(nullptr, execute->actionContent());
                    }
                }
            }
        }
        // Either element name yields an execution action in the model, so both counts go into the
        // expected sum.
        EXPECT_EQ(CountElements(text, "ExecutionAction") + CountElements(text, "ExecuteAction"), scripts);

        size_t testables = scheme->testAction() != nullptr ? scheme->testAction()->testables().size() : 0;
        EXPECT_EQ(CountElements(text, "TestableReference"), testables);
    }
}

TEST(SchemeCorpus, EverySchemeFolderLoadsAsAGroupWithoutWarnings)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem fs;

    // Several schemes can share one container; the set makes sure that it is opened once.
    std::set<std::string> containers;
    for (std::string const &file : SchemeFiles()) {
        std::string const folder = libutil::FSUtil::GetDirectoryName(file);
        if (libutil::FSUtil::GetBaseName(folder) == "xcschemes" &&
            libutil::FSUtil::GetBaseName(libutil::FSUtil::GetDirectoryName(folder)) == "xcshareddata") {
            // Two more levels up from the folder: App.xcodeproj/xcshareddata/xcschemes gives
            // App.xcodeproj. Schemes in other places, such as per-user folders, were filtered out
            // by the condition above.
            containers.insert(libutil::FSUtil::GetDirectoryName(libutil::FSUtil::GetDirectoryName(folder)));
        }
    }
    ASSERT_FALSE(containers.empty());

    for (std::string const &container : containers) {
        SCOPED_TRACE(container);
        size_t files = 0;
        for (std::string const &file : SchemeFiles()) {
            // Counts the files that lie directly in the shared folder, which is the number of
            // schemes the group must hold if none is dropped.
            files += libutil::FSUtil::GetDirectoryName(file) == container + "/xcshareddata/xcschemes" ? 1 : 0;
        }

        testing::internal::CaptureStderr();
        // The user name is meant to match no folder, so that shared schemes alone make up the
        // count.
        auto group = SchemeGroup::Open(&fs, std::string("nobody-here"), libutil::FSUtil::GetDirectoryName(container),
            container, libutil::FSUtil::GetBaseNameWithoutExtension(container));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        ASSERT_NE(nullptr, group);
        EXPECT_EQ(files, group->schemes().size());
        // A container got into the set through at least one shared scheme, so there must be a
        // default.
        EXPECT_NE(nullptr, group->defaultScheme());
        for (auto const &scheme : group->schemes()) {
            // Compares pointers: looking up a name must give back the same object, which also
            // requires names to be unique within the group.
            EXPECT_EQ(scheme, group->scheme(scheme->name()));
        }
    }
}
