/*
 * Loads configuration lists, from the project or from a target, and checks the lists, their
 * configurations and the settings inside them. Each test builds project text, loads it and goes
 * from buildConfigurationList() to buildConfigurations(). Settings() flattens a level so that one
 * comparison covers names, raw values and order; conditions are not part of it and are checked on
 * their own.
 */
#include "ProjectTestSupport.h"

#include <pbxproj/pbxproj.h>

using namespace pbxproj;
using projtest::Object;
using projtest::OpenObjects;
using projtest::ProjectObjects;

namespace {

std::vector<std::pair<std::string, std::string>> Settings(pbxsetting::Level const &level)
{
    std::vector<std::pair<std::string, std::string>> settings;
    for (pbxsetting::Setting const &setting : level.settings()) {
        // raw() gives the unexpanded text, so $(inherited) stays as written.
        settings.emplace_back(setting.name(), setting.value().raw());
    }
    return settings;
}

}

TEST(PbxprojConfiguration, ListsHoldConfigurationsInFileOrder)
{
    // Among the five entries only DEBUG and RELEASE are configurations: XC is a file reference,
    // and 5 and NOWHERE have no definition. Those three are skipped without a warning.
    auto load = OpenObjects(ProjectObjects("buildConfigurationList = L;", "XC") +
        "L = {isa = XCConfigurationList; buildConfigurations = (DEBUG, XC, 5, NOWHERE, RELEASE); defaultConfigurationIsVisible = 0; defaultConfigurationName = Release; };\n"
        "DEBUG = {isa = XCBuildConfiguration; baseConfigurationReference = XC; buildSettings = {"
        "  SDKROOT = macosx; \"OTHER_CFLAGS[arch=arm64]\" = \"$(inherited) -DARM\"; GCC_OPTIMIZATION_LEVEL = 0; }; name = Debug; };\n"
        "RELEASE = {isa = XCBuildConfiguration; name = Release; };\n"
        "XC = {isa = PBXFileReference; path = Base.xcconfig; sourceTree = \"<group>\"; };\n");
    ASSERT_NE(load.project, nullptr) << load.errors;
    EXPECT_EQ(load.errors, "");

    auto list = load.project->buildConfigurationList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->defaultConfigurationName(), "Release");
    EXPECT_FALSE(list->defaultConfigurationIsVisible());
    ASSERT_EQ(list->buildConfigurations().size(), 2u);

    auto debug = list->buildConfigurations()[0];
    EXPECT_EQ(debug->name(), "Debug");
    EXPECT_EQ(debug->baseConfigurationReference(), Object<PBX::FileReference>(load.project, "XC"));
    // The order is that of the text, although buildSettings is a dictionary, and the bracketed
    // part of the second key is gone from its name.
    EXPECT_EQ(Settings(debug->buildSettings()), (std::vector<std::pair<std::string, std::string>>{
        { "SDKROOT", "macosx" },
        { "OTHER_CFLAGS", "$(inherited) -DARM" },
        { "GCC_OPTIMIZATION_LEVEL", "0" },
    }));
    /* The key's condition is read off the name. */
    EXPECT_TRUE(debug->buildSettings().settings()[1].condition() == pbxsetting::Condition({ { "arch", "arm64" } }));
    EXPECT_TRUE(debug->buildSettings().settings()[0].condition().empty());
    EXPECT_TRUE(debug->buildSettings().settings()[2].condition().empty());
    /* The keys are a dictionary: the most specific matching one wins. */
    EXPECT_EQ(pbxsetting::Level::Kind::Dictionary, debug->buildSettings().kind());
    /* The value is parsed: the reference is a reference. */
    EXPECT_EQ(debug->buildSettings().settings()[1].value().entries().front().kind(), pbxsetting::Value::Entry::Kind::Reference);

    auto release = list->buildConfigurations()[1];
    EXPECT_EQ(release->name(), "Release");
    // RELEASE has neither a base configuration nor build settings: the first reads as null and the
    // second as an empty level, so only the reference needs a null check.
    EXPECT_EQ(release->baseConfigurationReference(), nullptr);
    EXPECT_TRUE(release->buildSettings().settings().empty());
}

TEST(PbxprojConfiguration, AListWithoutConfigurationsKeepsItsDefaultName)
{
    // YES reads as true here, while the test above uses 0 for false. The list has no
    // buildConfigurations key, which gives an empty vector and does not fail the load.
    auto load = OpenObjects(ProjectObjects("buildConfigurationList = L;", "") +
        "L = {isa = XCConfigurationList; defaultConfigurationIsVisible = YES; defaultConfigurationName = Debug; };\n");
    ASSERT_NE(load.project, nullptr);
    auto list = load.project->buildConfigurationList();
    EXPECT_TRUE(list->buildConfigurations().empty());
    EXPECT_EQ(list->defaultConfigurationName(), "Debug");
    EXPECT_TRUE(list->defaultConfigurationIsVisible());
}

TEST(PbxprojConfiguration, OneConfigurationSharedByTwoLists)
{
    auto load = OpenObjects(ProjectObjects("buildConfigurationList = L1; targets = (T);", "") +
        "T = {isa = PBXAggregateTarget; name = T; buildConfigurationList = L2; };\n"
        "L1 = {isa = XCConfigurationList; buildConfigurations = (C); };\n"
        "L2 = {isa = XCConfigurationList; buildConfigurations = (C); };\n"
        "C = {isa = XCBuildConfiguration; buildSettings = {A = 1;}; name = Debug; };\n");
    ASSERT_NE(load.project, nullptr);
    // Pointers are compared: C must be built once although two lists name it, so both lists hold
    // the same object.
    EXPECT_EQ(load.project->buildConfigurationList()->buildConfigurations()[0],
              load.project->targets()[0]->buildConfigurationList()->buildConfigurations()[0]);
}

TEST(PbxprojConfiguration, WrongTypesAreReported)
{
    auto load = OpenObjects(ProjectObjects("buildConfigurationList = L;", "") +
        "L = {isa = XCConfigurationList; buildConfigurations = (C); defaultConfigurationName = (x); };\n"
        "C = {isa = XCBuildConfiguration; buildSettings = text; name = Debug; };\n");
    ASSERT_NE(load.project, nullptr);
    // The list's warning comes first because a list reports on its own keys before its
    // configurations are read.
    EXPECT_EQ(projtest::Lines(load.errors), std::vector<std::string>({
        "warning: ConfigurationList key defaultConfigurationName was type array; expected string",
        "warning: BuildConfiguration key buildSettings was type string; expected dictionary",
    }));
    auto configuration = load.project->buildConfigurationList()->buildConfigurations()[0];
    // The wrong type of one key does not stop the other keys from being read.
    EXPECT_EQ(configuration->name(), "Debug");
    EXPECT_TRUE(configuration->buildSettings().settings().empty());
}
