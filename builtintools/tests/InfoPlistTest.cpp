/*
 * Calls three steps of the Info.plist tool directly, without starting a program: expanding
 * references to settings, adding the keys that describe the build, and writing the package codes.
 * The first two change a dictionary in place, using an environment made from a short list of
 * settings, and the tests then read the same dictionary back. Key order is checked as well as
 * values, since replaced keys are expected to move. The package codes go to a filesystem held in
 * memory, so nothing reaches the disk.
 */
#include <builtin/infoPlistUtility/InfoPlist.h>
#include <libutil/MemoryFilesystem.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Level.h>
#include <pbxsetting/Setting.h>
#include <plist/plist.h>

#include <gtest/gtest.h>

using builtin::infoPlistUtility::AddBuildEnvironment;
using builtin::infoPlistUtility::ExpandBuildSettings;
using builtin::infoPlistUtility::WritePkgInfo;

namespace {

// All pairs go into a single level. An empty list gives an environment with no settings of its
// own, which the tests use to see what the functions do when nothing is defined.
pbxsetting::Environment EnvironmentOf(std::vector<std::pair<std::string, std::string>> const &variables)
{
    std::vector<pbxsetting::Setting> settings;
    for (auto const &variable : variables) {
        settings.push_back(pbxsetting::Setting::Create(variable.first, variable.second));
    }
    pbxsetting::Environment environment;
    environment.insertFront(pbxsetting::Level(settings), false);
    return environment;
}

std::vector<std::string> Keys(plist::Dictionary const &dictionary)
{
    std::vector<std::string> keys;
    for (size_t index = 0; index < dictionary.count(); ++index) {
        keys.emplace_back(dictionary.key(index));
    }
    return keys;
}

// A missing key and a value of another type both give the marker text. That keeps them apart from
// an empty string, which several tests expect as a real value, and avoids reading through a null
// pointer.
std::string StringAt(plist::Dictionary const &dictionary, std::string const &key)
{
    plist::String const *string = dictionary.value<plist::String>(key);
    return string != nullptr ? std::string(string->value()) : "<not a string>";
}

}

TEST(InfoPlistUtility, ExpandsStringsButNotKeys)
{
    auto info = plist::Dictionary::New();
    info->set("$(PRODUCT_NAME)", plist::String::New("$(PRODUCT_NAME).app"));
    auto list = plist::Array::New();
    // The braces form must expand just like the parentheses form used above.
    list->append(plist::String::New("${PRODUCT_NAME}"));
    list->append(plist::Integer::New(7));
    auto inner = plist::Dictionary::New();
    inner->set("Missing", plist::String::New("$(UNSET).app"));
    list->append(std::move(inner));
    // The dictionary takes over the array here, so `list` is no longer usable and the checks fetch
    // the array again from `info`.
    info->set("List", std::move(list));

    ExpandBuildSettings(info.get(), EnvironmentOf({ { "PRODUCT_NAME", "Demo" } }));
    // A null tree must be accepted. There is nothing to compare afterwards; the test only has to
    // get past this call.
    ExpandBuildSettings(nullptr, EnvironmentOf({}));

    // Looking the value up under the unexpanded text is itself the check that keys are left alone.
    // Further down, the integer 7 must survive, and an unset name expands to nothing, so
    // "$(UNSET).app" ends as ".app".
    EXPECT_EQ("Demo.app", StringAt(*info, "$(PRODUCT_NAME)"));
    plist::Array const *expanded = info->value<plist::Array>("List");
    ASSERT_NE(nullptr, expanded);
    EXPECT_EQ("Demo", expanded->value<plist::String>(0)->value());
    EXPECT_EQ(7, expanded->value<plist::Integer>(1)->value());
    EXPECT_EQ(".app", StringAt(*expanded->value<plist::Dictionary>(2), "Missing"));
}

TEST(InfoPlistUtility, BuildEnvironmentKeysGoLastInTableOrder)
{
    auto info = plist::Dictionary::New();
    // Set first so that its move shows: it is expected as the last key but one.
    info->set("DTSDKName", plist::String::New("old"));
    info->set("CFBundleName", plist::String::New("Demo"));

    AddBuildEnvironment(info.get(), EnvironmentOf({}));
    EXPECT_EQ((std::vector<std::string>{ "CFBundleName", "DTCompiler", "DTXcode", "DTXcodeBuild", "BuildMachineOSBuild", "DTPlatformName", "DTPlatformBuild", "DTPlatformVersion", "DTSDKName", "DTSDKBuild" }), Keys(*info));
    // Starts at 1 because index 0 is CFBundleName, which keeps "Demo". DTSDKName is among the
    // rest, so its "old" value must be gone even though no setting replaces it.
    for (size_t index = 1; index < info->count(); ++index) {
        SCOPED_TRACE(info->key(index));
        EXPECT_EQ("", StringAt(*info, std::string(info->key(index))));
    }
}

TEST(InfoPlistUtility, BuildEnvironmentValues)
{
    auto info = plist::Dictionary::New();
    // The platform is iphoneos, but the named setting is MACOSX_DEPLOYMENT_TARGET. The expected
    // "10.9" shows that the name alone decides which setting is read.
    AddBuildEnvironment(info.get(), EnvironmentOf({
        { "DEFAULT_COMPILER", "com.apple.compilers.llvm.clang.1_0" },
        { "SDK_NAME", "iphoneos17.0" },
        { "PLATFORM_NAME", "iphoneos" },
        { "DEPLOYMENT_TARGET_SETTING_NAME", "MACOSX_DEPLOYMENT_TARGET" },
        { "MACOSX_DEPLOYMENT_TARGET", "10.9" },
        { "TARGETED_DEVICE_FAMILY", "1,2" },
    }));
    EXPECT_EQ("com.apple.compilers.llvm.clang.1_0", StringAt(*info, "DTCompiler"));
    EXPECT_EQ("iphoneos17.0", StringAt(*info, "DTSDKName"));
    EXPECT_EQ("iphoneos", StringAt(*info, "DTPlatformName"));
    EXPECT_EQ("10.9", StringAt(*info, "MinimumOSVersion"));
    plist::Array const *family = info->value<plist::Array>("UIDeviceFamily");
    ASSERT_NE(nullptr, family);
    ASSERT_EQ(2u, family->count());
    EXPECT_EQ(1, family->value<plist::Integer>(0)->value());
    EXPECT_EQ(2, family->value<plist::Integer>(1)->value());
    EXPECT_EQ("UIDeviceFamily", info->key(info->count() - 1));
}

TEST(InfoPlistUtility, DeviceFamilyPieces)
{
    struct Case {
        char const *text;
        std::vector<int64_t> values;
    };
    // The second row follows the rules of C number parsing with an automatic base: "0x10" is 16,
    // "010" is octal 8, " 3" loses its space, "junk" gives 0 and "4x" stops after 4. The empty
    // piece between the two commas is dropped, so six pieces give five numbers. A lone comma still
    // produces the key, with an empty array.
    Case const cases[] = {
        { ",", {} },
        { "0x10,010, 3,,junk,4x", { 16, 8, 3, 0, 4 } },
        { "2", { 2 } },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.text);
        auto info = plist::Dictionary::New();
        AddBuildEnvironment(info.get(), EnvironmentOf({ { "TARGETED_DEVICE_FAMILY", row.text } }));
        plist::Array const *family = info->value<plist::Array>("UIDeviceFamily");
        ASSERT_NE(nullptr, family);
        std::vector<int64_t> values;
        for (size_t index = 0; index < family->count(); ++index) {
            values.push_back(family->value<plist::Integer>(index)->value());
        }
        EXPECT_EQ(row.values, values);
    }

    // The setting named here has no value, so MinimumOSVersion is left out instead of being added
    // empty. Without a device family setting there is no array at all, unlike the lone comma
    // above.
    auto info = plist::Dictionary::New();
    AddBuildEnvironment(info.get(), EnvironmentOf({ { "DEPLOYMENT_TARGET_SETTING_NAME", "IPHONEOS_DEPLOYMENT_TARGET" } }));
    EXPECT_EQ(nullptr, info->value("MinimumOSVersion"));
    EXPECT_EQ(nullptr, info->value("UIDeviceFamily"));
}

TEST(InfoPlistUtility, PkgInfoCodes)
{
    struct Case {
        char const *type;
        char const *signature;
        char const *expected;
    };
    Case const cases[] = {
        { "APPL", nullptr, "APPL????" },
        { "FMWK", "abcd", "FMWKabcd" },
        { "APPLE", "abc", "????????" },
        { nullptr, nullptr, "????????" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.expected);
        auto info = plist::Dictionary::New();
        if (row.type != nullptr) {
            info->set("CFBundlePackageType", plist::String::New(row.type));
        }
        if (row.signature != nullptr) {
            info->set("CFBundleSignature", plist::String::New(row.signature));
        }
        libutil::MemoryFilesystem filesystem;
        // The folder has to exist before the write; the last case below leaves it out to make the
        // write fail.
        ASSERT_TRUE(filesystem.addDirectory("/out"));
        EXPECT_EQ(std::make_pair(true, std::string()), WritePkgInfo(&filesystem, info.get(), "/out/PkgInfo"));
        EXPECT_EQ(ext::optional<std::string>(row.expected), filesystem.contents("/out/PkgInfo"));
    }

    auto info = plist::Dictionary::New();
    info->set("CFBundlePackageType", plist::Integer::New(1));
    libutil::MemoryFilesystem filesystem;
    // No folder was added to this filesystem, so the write must fail. The message is only searched
    // for the path, which leaves its wording free.
    std::pair<bool, std::string> result = WritePkgInfo(&filesystem, info.get(), "/missing/PkgInfo");
    EXPECT_FALSE(result.first);
    EXPECT_NE(std::string::npos, result.second.find("/missing/PkgInfo")) << result.second;
}
