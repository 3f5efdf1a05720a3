/*
 * Checks how item locations become paths, going from a contents file through Workspace::Open() to
 * resolve(). One in-memory workspace holds the location types and some odd spellings, and a table
 * names its items by index path and lists the path and error output expected of them. Further
 * tests cover a workspace reached through a symbolic link, a fixture on the real disk and a
 * workspace directly below the root. Indices follow the loader's order, file references before
 * groups, and the sample document is written in that order so that its numbering holds.
 */
#include <xcworkspace/XC/Workspace.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using xcworkspace::XC::Group;
using xcworkspace::XC::GroupItem;
using xcworkspace::XC::Workspace;

namespace {

/* The workspace below lives in /p; its items are found by their position. */
char const *const Contents =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Workspace version = \"1.0\">\n"
    "  <FileRef location = \"container:App.xcodeproj\"></FileRef>\n"        // 0
    "  <FileRef location = \"self:\"></FileRef>\n"                         // 1
    "  <FileRef location = \"self:App.xcodeproj\"></FileRef>\n"            // 2
    "  <FileRef location = \"group:Lib.xcodeproj\"></FileRef>\n"           // 3
    "  <FileRef location = \"absolute:/q/Other.xcodeproj\"></FileRef>\n"   // 4
    "  <FileRef location = \"developer:Tools/x\"></FileRef>\n"             // 5
    "  <FileRef location = \"App.xcodeproj\"></FileRef>\n"                 // 6
    "  <FileRef location = \"Container:App.xcodeproj\"></FileRef>\n"       // 7
    "  <FileRef location = \"container:\"></FileRef>\n"                    // 8
    "  <FileRef location = \"container:a:b\"></FileRef>\n"                 // 9
    "  <FileRef location = \"container:Sub//./X.xcodeproj/\"></FileRef>\n" // 10
    "  <FileRef location = \"absolute://q/./../r/\"></FileRef>\n"          // 11
    "  <FileRef location = \"absolute:/\"></FileRef>\n"                    // 12
    "  <Group location = \"group:Libs\" name = \"Libs\">\n"                // 13
    "    <FileRef location = \"group:Lib.xcodeproj\"></FileRef>\n"         // 13.0
    "    <FileRef location = \"container:Top.xcodeproj\"></FileRef>\n"     // 13.1
    "    <Group location = \"group:Deeper\" name = \"Deeper\">\n"          // 13.2
    "      <FileRef location = \"group:D.xcodeproj\"></FileRef>\n"         // 13.2.0
    "    </Group>\n"
    "  </Group>\n"
    "  <Group location = \"group:\" name = \"Empty\">\n"                   // 14
    "    <FileRef location = \"group:Lib.xcodeproj\"></FileRef>\n"         // 14.0
    "  </Group>\n"
    "  <Group location = \"container:Sub\" name = \"Sub\">\n"              // 15
    "    <FileRef location = \"group:S.xcodeproj\"></FileRef>\n"           // 15.0
    "  </Group>\n"
    "  <Group location = \"self:Up\" name = \"Up\">\n"                     // 16
    "    <FileRef location = \"group:U.xcodeproj\"></FileRef>\n"           // 16.0
    "  </Group>\n"
    "  <Group location = \"absolute:/abs\" name = \"Abs\">\n"              // 17
    "    <FileRef location = \"group:A.xcodeproj\"></FileRef>\n"           // 17.0
    "  </Group>\n"
    "</Workspace>\n";

// Follows the indices down the tree: {13, 2, 0} takes top-level item 13, then its child 2, then
// that group's child 0. Gives null when an index is out of range, when the path goes on below a
// file reference, or when there are no indices.
std::shared_ptr<GroupItem> ItemAt(std::shared_ptr<Workspace> const &workspace, std::vector<size_t> const &indices)
{
    // A plain pointer is enough, as the lists belong to the workspace and its groups, which the
    // caller's reference keeps alive during the walk.
    std::vector<std::shared_ptr<GroupItem>> const *items = &workspace->items();
    std::shared_ptr<GroupItem> item;
    for (size_t index : indices) {
        if (items == nullptr || index >= items->size()) {
            return nullptr;
        }
        item = (*items)[index];
        items = item->type() == GroupItem::Type::Group ? &std::static_pointer_cast<Group>(item)->items() : nullptr;
    }
    return item;
}

}

TEST(WorkspaceLocation, ResolvesEveryLocationType)
{
    libutil::MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/p/App.xcworkspace/contents.xcworkspacedata", Contents));
    auto workspace = Workspace::Open(&fs, "/p/App.xcworkspace");
    ASSERT_NE(nullptr, workspace);

    // The expected error text is compared whole, newline included; an empty string means that
    // resolving must print nothing.
    struct Case {
        std::vector<size_t> item;
        char const *path;
        char const *err;
    };
    // Item 1 joins "/p" and "/.." with nothing after it, and the ".." step stays. Item 6 has no
    // colon, so its type and location are both empty and the error names an empty type. Item 7
    // shows that type names are case-sensitive. Item 11 joins to "///q/./../r/" and folds to
    // "/q/../r". For 13.2.0 the parents resolve first, "/p/Libs" and then "/p/Libs/Deeper", before
    // the file name is added. Child 13.1 ignores its parent, because "container:" starts again
    // from "/p".
    Case const cases[] = {
        {{0}, "/p/App.xcodeproj", ""},
        {{1}, "/p/..", ""},
        {{2}, "/p/../App.xcodeproj", ""},
        {{3}, "/p/Lib.xcodeproj", ""},
        {{4}, "/q/Other.xcodeproj", ""},
        {{5}, "/Tools/x", ""},
        {{6}, "", "error: unknown container type \n"},
        {{7}, "/App.xcodeproj", "error: unknown container type Container\n"},
        {{8}, "/p", ""},
        {{9}, "/p/a:b", ""},
        {{10}, "/p/Sub/X.xcodeproj", ""},
        {{11}, "/q/../r", ""},
        {{12}, "/", ""},
        {{13}, "/p/Libs", ""},
        {{13, 0}, "/p/Libs/Lib.xcodeproj", ""},
        {{13, 1}, "/p/Top.xcodeproj", ""},
        {{13, 2, 0}, "/p/Libs/Deeper/D.xcodeproj", ""},
        {{14, 0}, "/p/Lib.xcodeproj", ""},
        {{15, 0}, "/p/Sub/S.xcodeproj", ""},
        {{16, 0}, "/p/../Up/U.xcodeproj", ""},
        {{17, 0}, "/abs/A.xcodeproj", ""},
    };
    // The trace spells out the index path, such as "13.2.0.", so that a failure names its item.
    for (Case const &c : cases) {
        std::string trace;
        for (size_t index : c.item) {
            trace += std::to_string(index) + ".";
        }
        SCOPED_TRACE(trace);
        auto item = ItemAt(workspace, c.item);
        ASSERT_NE(nullptr, item);
        // The capture spans a single resolve() call, so the error text belongs to this item alone.
        // For a child of a group it also includes whatever resolving the parents prints.
        testing::internal::CaptureStderr();
        std::string const path = item->resolve(workspace);
        EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.path, path);
    }
}

// Open() resolves the contents path before it derives the folders, so the container is "/real"
// although the workspace was opened below "/alias".
TEST(WorkspaceLocation, ItemsReachedThroughALinkResolveAgainstTheRealFolder)
{
    libutil::MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/real/App.xcworkspace/contents.xcworkspacedata",
        "<?xml version=\"1.0\"?>\n<Workspace version = \"1.0\">"
        "<FileRef location = \"group:App.xcodeproj\"></FileRef></Workspace>\n"));
    ASSERT_TRUE(fs.addSymbolicLink("/alias", "/real"));
    auto workspace = Workspace::Open(&fs, "/alias/App.xcworkspace");
    ASSERT_NE(nullptr, workspace);
    ASSERT_EQ(1u, workspace->items().size());
    EXPECT_EQ("/real/App.xcodeproj", workspace->items()[0]->resolve(workspace));
}

TEST(WorkspaceLocation, AbsoluteLocationsInARealFileHaveOneLeadingSlash)
{
    libutil::DefaultFilesystem fs;
    std::string const folder = std::string(WORKSPACE_FIXTURES) + "/Tools.xcworkspace";
    auto workspace = Workspace::Open(&fs, folder);
    ASSERT_NE(nullptr, workspace);
    ASSERT_EQ(3u, workspace->items().size());

    testing::internal::CaptureStderr();
    EXPECT_EQ(workspace->containerDirectory() + "/App/App.xcodeproj", workspace->items()[0]->resolve(workspace));
    EXPECT_EQ("/opt/x.xcodeproj", workspace->items()[1]->resolve(workspace));
    // The cast checks nothing at run time, so the fixture's third item has to be a group.
    auto vendored = std::static_pointer_cast<Group>(workspace->items()[2]);
    ASSERT_EQ(1u, vendored->items().size());
    // The group resolves to the container folder itself, so it adds no step of its own to the
    // path.
    EXPECT_EQ(workspace->containerDirectory(), vendored->resolve(workspace));
    EXPECT_EQ("/opt/vendor/Lib.xcodeproj", vendored->items()[0]->resolve(workspace));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// The container is "/" here, so the first item joins to "//App.xcodeproj" and must fold to one
// leading slash. The second has an empty location and joins to "/" alone; no step is left after
// cleaning, yet the root must survive and not turn into an empty path.
TEST(WorkspaceLocation, WorkspaceAtTheRootGivesOneLeadingSlash)
{
    libutil::MemoryFilesystem fs;
    ASSERT_TRUE(fs.addFile("/App.xcworkspace/contents.xcworkspacedata",
        "<?xml version=\"1.0\"?>\n<Workspace version = \"1.0\">"
        "<FileRef location = \"container:App.xcodeproj\"></FileRef>"
        "<FileRef location = \"group:\"></FileRef></Workspace>\n"));
    auto workspace = Workspace::Open(&fs, "/App.xcworkspace");
    ASSERT_NE(nullptr, workspace);
    ASSERT_EQ("/", workspace->containerDirectory());
    ASSERT_EQ(2u, workspace->items().size());
    EXPECT_EQ("/App.xcodeproj", workspace->items()[0]->resolve(workspace));
    EXPECT_EQ("/", workspace->items()[1]->resolve(workspace));
}
