#include <launchservices/LaunchServices.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <fstream>

using launchservices::FileURL;

#if !defined(__APPLE__)
TEST(LaunchServices, StandInMakesNoURLOfAnEmptyPath)
{
    EXPECT_EQ(nullptr, FileURL::Create("", false));
}

TEST(LaunchServices, StandInRegistersWhatExists)
{
    testsupport::TemporaryDirectory temporary;
    std::string bundle = temporary.path() + "/Demo.app";
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before it is registered.
    std::ofstream(bundle) << "x";

    std::unique_ptr<FileURL> present = FileURL::Create(bundle, false);
    ASSERT_NE(nullptr, present);
    EXPECT_EQ(bundle, present->path());
    EXPECT_EQ(0, launchservices::RegisterURL(*present, true));

    std::unique_ptr<FileURL> missing = FileURL::Create(temporary.path() + "/Missing.app", false);
    // Creating a URL does not look at the disk; only registering does.
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(launchservices::FileNotFoundStatus, launchservices::RegisterURL(*missing, true));
}
#endif
