/*
 * Feeds hand-built dictionaries straight to the items' parse(), without XML or a file system, so
 * that each test controls the exact type of a value. The helpers build elements in the form the
 * parser expects, a dictionary with attributes and children as entries. Together the tests pin
 * down that odd values are skipped or read as empty and do not make the parse fail.
 */
#include <xcworkspace/XC/Workspace.h>

#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <gtest/gtest.h>

#include <functional>

using xcworkspace::XC::FileRef;
using xcworkspace::XC::Group;
using xcworkspace::XC::GroupItem;

namespace {

// Takes the entries by value because each object is moved out of its pair and into the dictionary.
std::unique_ptr<plist::Dictionary> Element(std::vector<std::pair<std::string, std::unique_ptr<plist::Object>>> entries)
{
    auto dict = plist::Dictionary::New();
    for (auto &entry : entries) {
        dict->set(entry.first, std::move(entry.second));
    }
    return dict;
}

std::unique_ptr<plist::Object> Text(std::string const &text)
{
    return plist::String::New(text);
}

std::unique_ptr<plist::Dictionary> FileRefElement(std::string const &location)
{
    // Filled step by step because a braced list would copy its elements, and a unique_ptr cannot
    // be copied.
    std::vector<std::pair<std::string, std::unique_ptr<plist::Object>>> entries;
    entries.emplace_back("location", Text(location));
    return Element(std::move(entries));
}

}

TEST(WorkspaceParse, LocationSplitsAtTheFirstColon)
{
    struct Case {
        char const *location;
        char const *type;
        char const *path;
    };
    // ":x" has its colon at position 0, so the type is empty while "x" is kept. Without a colon
    // nothing is stored, so "App.xcodeproj" reads the same as an empty location.
    Case const cases[] = {
        {"container:App.xcodeproj", "container", "App.xcodeproj"},
        {"container:a:b", "container", "a:b"},
        {"self:", "self", ""},
        {":x", "", "x"},
        {"App.xcodeproj", "", ""},
        {"", "", ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.location);
        FileRef ref;
        // The dictionary is a temporary that dies at the end of this statement; the item holds
        // copies of the text, so the checks below do not depend on it.
        EXPECT_TRUE(ref.parse(FileRefElement(c.location).get()));
        EXPECT_EQ(c.type, ref.locationType());
        EXPECT_EQ(c.path, ref.location());
    }
}

// An array has no attribute text, so the fields keep their empty defaults and the parse still
// succeeds.
TEST(WorkspaceParse, NonTextLocationLeavesFieldsEmpty)
{
    auto dict = plist::Dictionary::New();
    dict->set("location", plist::Array::New());
    FileRef ref;
    EXPECT_TRUE(ref.parse(dict.get()));
    EXPECT_EQ("", ref.locationType());
    EXPECT_EQ("", ref.location());
}

// A lone child is a bare dictionary and several are an array, and both forms must give the same
// items. The text entry in the array is no dictionary and is passed over, so three entries give
// two items.
TEST(WorkspaceParse, SingleChildAndListReadAlike)
{
    auto single = plist::Dictionary::New();
    single->set("FileRef", FileRefElement("group:one"));
    Group a;
    ASSERT_TRUE(a.parse(single.get()));
    ASSERT_EQ(1u, a.items().size());
    EXPECT_EQ("one", a.items()[0]->location());

    auto list = plist::Array::New();
    list->append(FileRefElement("group:one"));
    list->append(Text("not an element"));
    list->append(FileRefElement("group:two"));
    auto several = plist::Dictionary::New();
    several->set("FileRef", std::move(list));
    Group b;
    ASSERT_TRUE(b.parse(several.get()));
    ASSERT_EQ(2u, b.items().size());
    EXPECT_EQ("one", b.items()[0]->location());
    EXPECT_EQ("two", b.items()[1]->location());
    // The parent is the address of the group that did the parsing, so the group has to outlive any
    // use of it.
    EXPECT_EQ(&b, b.items()[1]->parent());
}

// Neither a string nor an integer is a dictionary or an array, so both keys count as having no
// children.
TEST(WorkspaceParse, ChildOfTheWrongTypeIsSkipped)
{
    auto dict = plist::Dictionary::New();
    dict->set("FileRef", Text("x"));
    dict->set("Group", plist::Integer::New(3));
    Group group;
    EXPECT_TRUE(group.parse(dict.get()));
    EXPECT_TRUE(group.items().empty());
}

TEST(WorkspaceParse, TypedAttributeValuesAreReadAsTheirText)
{
    /* The XML reader turns digit-only attribute values into integers and
     * YES/NO into booleans; a group named "2024" or "NO" keeps its name. */
    struct Case {
        // A function and not a ready object, since the table is const and a unique_ptr could not
        // be moved out of it.
        std::function<std::unique_ptr<plist::Object>()> value;
        char const *name;
    };
    Case const cases[] = {
        {[] { return plist::String::New("Libs"); }, "Libs"},
        {[] { return plist::String::New("2024"); }, "2024"},
        {[] { return plist::Integer::New(2024); }, "2024"},
        {[] { return plist::Boolean::New(false); }, "NO"},
        {[] { return plist::Array::New(); }, ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto dict = plist::Dictionary::New();
        dict->set("name", c.value());
        Group group;
        EXPECT_TRUE(group.parse(dict.get()));
        EXPECT_EQ(c.name, group.name());
    }
}
