/*
 * Tests the map from identifiers to objects that a project holds, comparing lookup, count and
 * iteration with each other. One test fills it by loading a text with 700 files, the other by
 * handing objects to a Context one at a time.
 */
#include "ProjectTestSupport.h"

#include <pbxproj/pbxproj.h>

#include <map>
#include <string>

using namespace pbxproj;
using projtest::OpenObjects;
using projtest::ProjectObjects;

TEST(PbxprojObjectMap, FindsEveryLoadedObjectAndVisitsEachOnce)
{
    std::string children;
    std::string objects;
    for (int i = 0; i < 700; ++i) {
        // Steps of 7 leave gaps between the identifiers: 100000 is followed by 100007. The number
        // 100001 used further down therefore looks like a real identifier but belongs to no
        // object.
        std::string identifier = "0123456789ABCDEF" + std::to_string(100000 + i * 7);
        children += identifier + ", ";
        objects += identifier + " = {isa = PBXFileReference; path = f" + std::to_string(i) + ".c; sourceTree = \"<group>\"; };\n";
    }
    auto load = OpenObjects(ProjectObjects("", children) + objects);
    ASSERT_NE(load.project, nullptr) << load.errors;
    PBX::ObjectMap const &map = load.project->objects();
    ASSERT_EQ(map.size(), 701u);  // the main group and the files

    std::map<std::string, int> visits;
    for (auto const &entry : map) {
        ASSERT_NE(entry.second, nullptr);
        EXPECT_EQ(entry.first, entry.second->identifier());
        visits[std::string(entry.first)]++;
    }
    EXPECT_EQ(visits.size(), 701u);
    for (auto const &visit : visits) {
        SCOPED_TRACE(visit.first);
        EXPECT_EQ(visit.second, 1);
        auto found = map.find(visit.first);
        ASSERT_NE(found, map.end());
        EXPECT_EQ(found->first, visit.first);
        EXPECT_EQ(found->second, map.at(visit.first));
        EXPECT_EQ(map.count(visit.first), 1u);
    }

    // Near misses: the project itself is not in its own map, and "MAIN " differs from the main
    // group's identifier by one space. For each, at() gives null instead of throwing.
    for (char const *missing : { "ROOT", "", "0123456789ABCDEF100001", "MAIN " }) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(map.find(missing), map.end());
        EXPECT_EQ(map.at(missing), nullptr);
        EXPECT_EQ(map.count(missing), 0u);
    }
}

TEST(PbxprojObjectMap, GrowsAndReplacesObjectsRegisteredOneByOne)
{
    /* Without an objects table nothing is reserved ahead: the map grows as
     * objects come, and an object registered again under an identifier
     * takes the place of the earlier one. */
    Context context;
    auto project = std::make_shared<PBX::Project>();
    // The project goes first: it becomes context.project, and the files cached afterwards land in
    // its map.
    context.cacheObject(project, "ROOT");
    ASSERT_EQ(context.project, project);

    std::vector<PBX::FileReference::shared_ptr> files;
    for (int i = 0; i < 1000; ++i) {
        files.push_back(std::make_shared<PBX::FileReference>());
        context.cacheObject(files.back(), "F" + std::to_string(i));
    }
    auto replacement = std::make_shared<PBX::FileReference>();
    context.cacheObject(replacement, "F500");

    PBX::ObjectMap const &map = project->objects();
    // Still 1000 after 1001 files were registered, because the replacement took over the entry of
    // F500.
    EXPECT_EQ(map.size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        std::string identifier = "F" + std::to_string(i);
        SCOPED_TRACE(identifier);
        EXPECT_EQ(map.at(identifier), i == 500 ? replacement : files[static_cast<size_t>(i)]);
    }
    size_t visited = 0;
    for (auto const &entry : map) {
        // The files were created without an identifier, so this also shows that cacheObject gave
        // them one.
        EXPECT_EQ(entry.first, entry.second->identifier());
        visited++;
    }
    EXPECT_EQ(visited, 1000u);
}
