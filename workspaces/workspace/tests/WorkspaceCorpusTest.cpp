/*
 * Loads each workspace found below a corpus folder and compares the result with the raw text of
 * its contents file, which is scanned with regular expressions so that the parser is not checked
 * against itself. Element counts and location strings must agree; the locations are sorted first
 * because the loader lists file references ahead of groups and so gives up document order. A
 * second walk resolves each item and expects a non-empty path and no error output.
 */
#include <xcworkspace/XC/Workspace.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

using xcworkspace::XC::Group;
using xcworkspace::XC::GroupItem;
using xcworkspace::XC::Workspace;

namespace {

std::string ReadText(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Handles "&amp;" last, so that the text "&amp;lt;" becomes "&lt;" and does not go on to become
// "<".
std::string DecodeEntities(std::string text)
{
    static std::pair<char const *, char const *> const entities[] = {
        {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"},
    };
    for (auto const &entity : entities) {
        std::string::size_type at;
        while ((at = text.find(entity.first)) != std::string::npos) {
            text.replace(at, strlen(entity.first), entity.second);
        }
    }
    return text;
}

size_t CountElements(std::string const &text, std::string const &element)
{
    // The character after the name keeps longer names out: "Group" matches "<Group>" and "<Group
    // location" but not "<Groups>". Closing tags begin with "</" and so are not counted.
    std::regex const open("<" + element + "[\\s>/]");
    return std::distance(std::sregex_iterator(text.begin(), text.end(), open), std::sregex_iterator());
}

// Rebuilds each location as type, colon and rest, which equals the attribute's text as long as
// that text has a colon. The counters are added to and not reset, so the recursion shares them and
// the caller has to start them at zero.
void Collect(std::vector<std::shared_ptr<GroupItem>> const &items, size_t *files, size_t *groups, std::vector<std::string> *locations)
{
    for (auto const &item : items) {
        locations->push_back(item->locationType() + ":" + item->location());
        if (item->type() == GroupItem::Type::Group) {
            ++*groups;
            Collect(std::static_pointer_cast<Group>(item)->items(), files, groups, locations);
        } else {
            ++*files;
        }
    }
}

}

TEST(WorkspaceCorpus, EveryWorkspaceLoadsWithEveryItem)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem fs;
    auto const files = testsupport::FilesBelow(testsupport::CorpusDir() + "/workspace", {"/contents.xcworkspacedata"});
    // An empty corpus fails here; otherwise the loop would pass without having checked anything.
    ASSERT_FALSE(files.empty());

    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        std::string const folder = libutil::FSUtil::GetDirectoryName(file);
        auto workspace = Workspace::Open(&fs, folder);
        ASSERT_NE(nullptr, workspace);
        // Open() keeps canonical paths, so the folder has to be resolved before the two can be
        // compared.
        EXPECT_EQ(fs.resolvePath(folder), workspace->workspacePath());
        EXPECT_EQ(libutil::FSUtil::GetBaseNameWithoutExtension(folder), workspace->name());

        /* An independent look at the raw text: the same elements and the
         * same location values, whatever their order. */
        std::string const text = ReadText(file);
        std::vector<std::string> expected;
        std::regex const location("location\\s*=\\s*\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), location); it != std::sregex_iterator(); ++it) {
            expected.push_back(DecodeEntities((*it)[1].str()));
        }

        size_t files = 0;
        size_t groups = 0;
        std::vector<std::string> locations;
        Collect(workspace->items(), &files, &groups, &locations);
        EXPECT_EQ(CountElements(text, "FileRef"), files);
        EXPECT_EQ(CountElements(text, "Group"), groups);
        std::sort(expected.begin(), expected.end());
        std::sort(locations.begin(), locations.end());
        EXPECT_EQ(expected, locations);

        /* Every location type in real files is a known one. */
        testing::internal::CaptureStderr();
        // This copy of the top-level list serves as a stack, so popping from it leaves the
        // workspace's own list alone.
        std::vector<std::shared_ptr<GroupItem>> pending = workspace->items();
        while (!pending.empty()) {
            auto item = pending.back();
            pending.pop_back();
            EXPECT_FALSE(item->resolve(workspace).empty());
            if (item->type() == GroupItem::Type::Group) {
                auto const &children = std::static_pointer_cast<Group>(item)->items();
                pending.insert(pending.end(), children.begin(), children.end());
            }
        }
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
    }
}
