/*
 * Checks how a BuildableReference turns its ReferencedContainer text into a type and a path, and
 * how resolve then maps that pair to a file path. A reference is filled by parse from a plist
 * dictionary before its accessors or resolve are used. An unknown type is reported on stderr, so
 * the tests capture that stream as well as the returned string.
 */
#include <xcscheme/SchemeGroup.h>

#include <libutil/MemoryFilesystem.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <gtest/gtest.h>

using xcscheme::SchemeGroup;
using xcscheme::XC::BuildableReference;

TEST(BuildableReference, ContainerSplitsAndResolves)
{
    libutil::MemoryFilesystem fs;
    ASSERT_TRUE(fs.addDirectory("/p/App.xcodeproj"));
    auto group = SchemeGroup::Open(&fs, ext::nullopt, "/p", "/p/App.xcodeproj", "App");
    ASSERT_NE(nullptr, group);

    struct Case {
        char const *container;
        char const *type;
        char const *path;
        char const *resolved;
        char const *err;
    };
    // The text splits at its first colon, so container:a:b gives the type container and the path
    // a:b. Without a colon the whole text serves as both type and path. An unknown type does not
    // make parse fail; it is reported later, by resolve.
    Case const cases[] = {
        {"container:App.xcodeproj", "container", "App.xcodeproj", "/p/App.xcodeproj", ""},
        {"container:Sub/B.xcodeproj", "container", "Sub/B.xcodeproj", "/p/Sub/B.xcodeproj", ""},
        {"container:", "container", "", "/p", ""},
        {"absolute:/q/B.xcodeproj", "absolute", "/q/B.xcodeproj", "//q/B.xcodeproj", ""},
        {"developer:Tools/x", "developer", "Tools/x", "/Tools/x", ""},
        {"container:a:b", "container", "a:b", "/p/a:b", ""},
        {"App.xcodeproj", "App.xcodeproj", "App.xcodeproj", "/App.xcodeproj", "error: unknown container type App.xcodeproj\n"},
        {"group:Lib.xcodeproj", "group", "Lib.xcodeproj", "/Lib.xcodeproj", "error: unknown container type group\n"},
        {"self:", "self", "", "", "error: unknown container type self\n"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.container);
        auto dict = plist::Dictionary::New();
        dict->set("ReferencedContainer", plist::String::New(c.container));
        auto reference = std::make_shared<BuildableReference>();
        ASSERT_TRUE(reference->parse(dict.get()));
        EXPECT_EQ(c.type, reference->referencedContainerType());
        EXPECT_EQ(c.path, reference->referencedContainer());

        // Capture starts just before resolve and ends before the result is compared, so the
        // expected text is matched against the output of that call alone.
        testing::internal::CaptureStderr();
        std::string const resolved = reference->resolve(group);
        EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.resolved, resolved);
    }
}

TEST(BuildableReference, AbsentContainerIsAnUnknownType)
{
    BuildableReference reference;
    auto dict = plist::Dictionary::New();
    ASSERT_TRUE(reference.parse(dict.get()));
    EXPECT_EQ("", reference.referencedContainerType());
    testing::internal::CaptureStderr();
    // The empty type is unknown too, so resolve has to finish here without a group to work from.
    EXPECT_EQ("", reference.resolve(nullptr));
    EXPECT_EQ("error: unknown container type \n", testing::internal::GetCapturedStderr());
}
