/*
 * Checks the mapping between dependency format values and their names in both directions, and that
 * a failed lookup returns false and leaves the caller's variable untouched.
 */
#include <gtest/gtest.h>
#include <dependency/DependencyInfoFormat.h>

using dependency::DependencyInfoFormat;
using dependency::DependencyInfoFormats;

TEST(DependencyInfoFormats, NamesAndParsesEveryFormat)
{
    struct Case {
        DependencyInfoFormat format;
        int value;
        char const *name;
    };
    Case const cases[] = {
        { DependencyInfoFormat::Binary, 0, "binary" },
        { DependencyInfoFormat::Directory, 1, "directory" },
        { DependencyInfoFormat::Makefile, 2, "makefile" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers themselves are pinned, so reordering the enumerators fails here.
        EXPECT_EQ(c.value, static_cast<int>(c.format));

        std::string name;
        EXPECT_TRUE(DependencyInfoFormats::Name(c.format, &name));
        EXPECT_EQ(c.name, name);

        // Starts from a format other than the expected one, so a Parse that returns true without
        // storing anything is caught.
        DependencyInfoFormat format = DependencyInfoFormat::Binary;
        if (c.format == DependencyInfoFormat::Binary) {
            format = DependencyInfoFormat::Makefile;
        }
        EXPECT_TRUE(DependencyInfoFormats::Parse(c.name, &format));
        EXPECT_EQ(c.format, format);
    }
}

TEST(DependencyInfoFormats, ValueOutsideTheEnumerationHasNoName)
{
    std::string name = "unchanged";
    // 3 is one past the last value in the table above.
    EXPECT_FALSE(DependencyInfoFormats::Name(static_cast<DependencyInfoFormat>(3), &name));
    EXPECT_EQ("unchanged", name);
}

TEST(DependencyInfoFormats, ParseTakesOnlyExactNames)
{
    for (char const *name : { "Binary", "binary ", " makefile", "dir", "", "MAKEFILE" }) {
        SCOPED_TRACE(name);
        // Directory is the marker that must survive; neither a different case, an added blank nor
        // the shortened "dir" may change it.
        DependencyInfoFormat format = DependencyInfoFormat::Directory;
        EXPECT_FALSE(DependencyInfoFormats::Parse(name, &format));
        EXPECT_EQ(DependencyInfoFormat::Directory, format);
    }
}
