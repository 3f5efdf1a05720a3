/*
 * Checks how the resource resolvers turn build settings and input files into planned tool
 * invocations; none of the tools is launched. The helpers below build a Context, a settings
 * environment and Input values, a test passes them to resolve, and the result is read back from
 * context.invocations. The Context also links the resolvers: asset catalog and storyboard steps
 * append the partial property lists they will generate to additionalInfoPlistContents, and the
 * info plist step turns that list into arguments and dependencies. For that reason the info plist
 * has to be resolved after them. Smaller static helpers for device names, deployment targets and
 * argument filtering are checked with tables of cases.
 */
#include <pbxbuild/Tool/AssetCatalogResolver.h>
#include <pbxbuild/Tool/InfoPlistResolver.h>
#include <pbxbuild/Tool/InterfaceBuilderCommon.h>
#include <pbxbuild/Tool/InterfaceBuilderResolver.h>
#include <pbxbuild/Tool/InterfaceBuilderStoryboardLinkerResolver.h>

#include <pbxsetting/Type.h>

#include "ToolTestSupport.h"

#include <functional>

using namespace pbxbuild::Tool;
using Strings = std::vector<std::string>;

namespace {

// The working directory /w need not exist, since paths are only computed: a relative input A shows
// up as /w/A in an invocation's inputs. The priority is set by hand so that tests can see the same
// 5 copied onto the invocations.
Context
NewContext()
{
    Context context(nullptr, {}, "/w", SearchPaths({}, {}, {}, {}));
    context.currentPhaseInvocationPriority = 5;
    return context;
}

// Looks the type up in the shared test manager. It uses EXPECT rather than ASSERT because gtest's
// ASSERT macros only work in functions returning void; an unknown identifier therefore fails the
// test but still hands null to the caller.
pbxspec::PBX::FileType::shared_ptr
FileType(std::string const &identifier)
{
    auto fileType = tooltest::Manager()->fileType(identifier, tooltest::Domains());
    EXPECT_NE(nullptr, fileType) << identifier;
    return fileType;
}

// Fills in only the path, type and region of an input and leaves the other fields empty. Passing
// nullopt as the region is a case of its own: it must give an empty region in the tool arguments,
// as in ":Main.strings".
Input
Localized(std::string const &path, std::string const &fileType, ext::optional<std::string> const &localization)
{
    return Input(path, FileType(fileType), nullptr, ext::nullopt, localization, ext::nullopt, ext::nullopt, ext::nullopt);
}

/* The settings of an iOS application target built into /b. */
std::vector<std::pair<std::string, std::string>>
AppSettings()
{
    // The deployment target is found in two steps: DEPLOYMENT_TARGET_SETTING_NAME holds the name
    // of the setting that holds the version. A test that moves to another platform has to override
    // or blank that name too, or it still gets 9.0. Products are expected under /b/App.app, from
    // the build directory and the resources folder, and intermediate files under /t.
    return {
        { "PLATFORM_NAME", "iphoneos" },
        { "TARGETED_DEVICE_FAMILY", "1,2" },
        { "DEPLOYMENT_TARGET_SETTING_NAME", "IPHONEOS_DEPLOYMENT_TARGET" },
        { "IPHONEOS_DEPLOYMENT_TARGET", "9.0" },
        { "TARGET_BUILD_DIR", "/b" },
        { "UNLOCALIZED_RESOURCES_FOLDER_PATH", "App.app" },
        { "TARGET_TEMP_DIR", "/t" },
        { "PRODUCT_MODULE_NAME", "App" },
        { "PRODUCT_TYPE", "" },
    };
}

// Puts the extra pairs after the defaults, so a name can occur twice, and the tests rely on the
// later pair winning. For example, { "PLATFORM_NAME", "macosx" } replaces iphoneos while the other
// application settings stay.
pbxsetting::Environment
Settings(std::vector<std::pair<std::string, std::string>> const &extra = {})
{
    auto settings = AppSettings();
    settings.insert(settings.end(), extra.begin(), extra.end());
    return tooltest::Settings(settings);
}

}

// Covers the mapping from platform and family list to device names, first on plain strings and
// then through a settings environment.
TEST(ToolResources, TargetedDeviceNames)
{
    struct Case {
        std::string platform;
        std::string family;
        Strings names;
    };
    // On macosx the family list is ignored, even when empty. Elsewhere the list is split at commas
    // and each whole part is looked up, keeping order and duplicates. So "1,,1" gives iphone twice
    // and skips the empty part, "12" matches nothing instead of reading as 1 and 2, and the part "
    // 2" in "1, 2" is dropped because blanks are not trimmed.
    std::vector<Case> cases = {
        { "macosx", "1,2", { "mac" } },
        { "macosx", "", { "mac" } },
        { "iphoneos", "1,2", { "iphone", "ipad" } },
        { "iphoneos", "1,2,3,4", { "iphone", "ipad", "tv", "watch" } },
        { "iphoneos", "2,1", { "ipad", "iphone" } },
        { "iphoneos", "1, 2", { "iphone" } },
        { "iphoneos", "1,,1", { "iphone", "iphone" } },
        { "appletvos", "3", { "tv" } },
        { "iphoneos", "12", { } },
        { "iphoneos", "5", { } },
        { "iphoneos", "", { } },
        { "", "4", { "watch" } },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.platform + " '" + test.family + "'");
        EXPECT_EQ(test.names, InterfaceBuilderCommon::TargetedDeviceNames(test.platform, test.family));
    }

    // The family list has to be expanded before it is split: $(FAMILY) becomes "2,4", which gives
    // ipad and watch. The names are joined with one blank into a single setting value.
    pbxsetting::Setting setting = InterfaceBuilderCommon::TargetedDeviceSetting(tooltest::Settings({ { "PLATFORM_NAME", "iphoneos" }, { "TARGETED_DEVICE_FAMILY", "$(FAMILY)" }, { "FAMILY", "2,4" } }));
    EXPECT_EQ("RESOURCES_TARGETED_DEVICE_FAMILY", setting.name());
    EXPECT_EQ("ipad watch", setting.value().raw());
}

// Follows the two-step lookup of the deployment target from a settings environment to the command
// line option.
TEST(ToolResources, DeploymentTargetArguments)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        Strings arguments;
    };
    // The option and its version come as a pair or not at all. An empty version, a version setting
    // that is not defined, an empty setting name and an empty environment all give no arguments,
    // so the tool is not handed an option without a value. The second case shows that a version
    // written as $(V) is expanded to 10.15 first.
    std::vector<Case> cases = {
        { { { "DEPLOYMENT_TARGET_SETTING_NAME", "IPHONEOS_DEPLOYMENT_TARGET" }, { "IPHONEOS_DEPLOYMENT_TARGET", "9.0" } }, { "--minimum-deployment-target", "9.0" } },
        { { { "DEPLOYMENT_TARGET_SETTING_NAME", "MACOSX_DEPLOYMENT_TARGET" }, { "MACOSX_DEPLOYMENT_TARGET", "$(V)" }, { "V", "10.15" } }, { "--minimum-deployment-target", "10.15" } },
        { { { "DEPLOYMENT_TARGET_SETTING_NAME", "IPHONEOS_DEPLOYMENT_TARGET" }, { "IPHONEOS_DEPLOYMENT_TARGET", "" } }, { } },
        { { { "DEPLOYMENT_TARGET_SETTING_NAME", "IPHONEOS_DEPLOYMENT_TARGET" } }, { } },
        { { { "DEPLOYMENT_TARGET_SETTING_NAME", "" }, { "IPHONEOS_DEPLOYMENT_TARGET", "9.0" } }, { } },
        { { }, { } },
    };
    for (Case const &test : cases) {
        EXPECT_EQ(test.arguments, InterfaceBuilderCommon::DeploymentTargetArguments(tooltest::Settings(test.settings)));
    }
}

// Create reports a missing specification by returning null and writing one warning line to
// standard error, and both effects are checked together.
TEST(ToolResources, MissingSpecificationsWarn)
{
    // A newly created manager has had no specifications registered, so lookups in it find nothing.
    auto empty = pbxspec::Manager::Create();
    std::vector<std::string> domains = { "default" };
    struct Case {
        // Returns true when creation gave null. Wrapping the call in a function delays it until
        // the error stream is being captured, and lets resolver classes of different types share
        // one table.
        std::function<bool()> create;
        std::string warning;
    };
    // Four cases use the empty manager. The one with "com.example.missing" uses the filled manager
    // instead, which shows that an unknown tool identifier alone is enough for the same warning.
    std::vector<Case> cases = {
        { [&] { return InfoPlistResolver::Create(empty, domains) == nullptr; }, "warning: could not find info plist tool\n" },
        { [&] { return AssetCatalogResolver::Create(empty, domains) == nullptr; }, "warning: could not find asset catalog compiler\n" },
        { [&] { return InterfaceBuilderResolver::Create(empty, domains, "com.apple.xcode.tools.ibtool.compiler") == nullptr; }, "warning: could not find interface builder tool\n" },
        { [&] { return InterfaceBuilderResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.example.missing") == nullptr; }, "warning: could not find interface builder tool\n" },
        { [&] { return InterfaceBuilderStoryboardLinkerResolver::Create(empty, domains) == nullptr; }, "warning: could not find interface builder storyboard linker tool\n" },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.warning);
        // Starts as false so that the check after the capture fails if the creation function was
        // not run.
        bool none = false;
        EXPECT_EQ(test.warning, tooltest::Stderr([&] { none = test.create(); }));
        EXPECT_TRUE(none);
    }

    // With the filled manager the same calls succeed, which ties the null results above to the
    // missing specifications and not to the resolvers themselves.
    EXPECT_NE(nullptr, InfoPlistResolver::Create(tooltest::Manager(), tooltest::Domains()));
    EXPECT_NE(nullptr, AssetCatalogResolver::Create(tooltest::Manager(), tooltest::Domains()));
    EXPECT_NE(nullptr, InterfaceBuilderResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.xcode.tools.ibtool.storyboard.compiler"));
    EXPECT_NE(nullptr, InterfaceBuilderStoryboardLinkerResolver::Create(tooltest::Manager(), tooltest::Domains()));
}

// Covers the clean-up of asset catalog arguments, which removes the --optimization option with its
// value and also removes empty arguments.
TEST(ToolResources, AssetCatalogArgumentFilter)
{
    struct Case {
        Strings arguments;
        Strings filtered;
    };
    // The argument after --optimization is dropped whatever it is. In { "--optimization",
    // "--optimization", "x" } the first option takes the second as its value, so x survives. An
    // option at the very end has no value to drop and must not read past the list. Only an exact
    // match counts: "--optimizationx" and "-optimization" stay, and so does the "space" that
    // follows them.
    std::vector<Case> cases = {
        { { "--optimization", "space", "A.xcassets" }, { "A.xcassets" } },
        { { "a", "--optimization", "", "b" }, { "a", "b" } },
        { { "a", "--optimization" }, { "a" } },
        { { "--optimization", "--optimization", "x" }, { "x" } },
        { { "", "a", "", "", "b", "" }, { "a", "b" } },
        { { "--optimizationx", "-optimization", "space" }, { "--optimizationx", "-optimization", "space" } },
        { { }, { } },
    };
    for (Case const &test : cases) {
        EXPECT_EQ(test.filtered, AssetCatalogResolver::FilterArguments(test.arguments));
    }
}

// Resolves one catalog compile with mixed inputs and checks the whole invocation, including what
// it adds to the context.
TEST(ToolResources, AssetCatalogCompile)
{
    auto resolver = AssetCatalogResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    // An entry from an earlier step is already present, so the final check can tell appending from
    // overwriting.
    context.additionalInfoPlistContents = { "/t/Earlier.plist" };

    // The two strings files become sticker pack options, while the catalogs stay positional
    // arguments. The last input has no file type and an absolute path with a blank, so it checks
    // that such a path is still taken as a catalog and is not put under /w.
    std::vector<Input> inputs = {
        Input("Images.xcassets", FileType("folder.assetcatalog")),
        Localized("en.lproj/Stickers.strings", "text.plist.strings", std::string("en")),
        Localized("Base.lproj/Packs.strings", "text.plist.strings", ext::nullopt),
        Input("/abs/More Images.xcassets", nullptr),
    };
    // An optimization value is set on purpose: the expected arguments contain no --optimization
    // pair, whereas the app icon setting does come through as --app-icon.
    resolver->resolve(&context, Settings({ { "ASSETCATALOG_COMPILER_OPTIMIZATION", "space" }, { "ASSETCATALOG_COMPILER_APPICON_NAME", "AppIcon" } }), inputs);

    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &invocation = context.invocations[0];
    // The executable and its path are both optional, so both are checked before the next line
    // dereferences them.
    ASSERT_TRUE(invocation.executable && invocation.executable->path);
    EXPECT_EQ("actool", *invocation.executable->path);
    // A sticker strings file is written as name, region and path joined by colons. The region
    // comes from the input and not from the folder name: Packs.strings lies in Base.lproj but has
    // no region, which gives "Packs::Base.lproj/Packs.strings". Input paths stay as they were
    // given, relative ones included.
    EXPECT_EQ((Strings {
        "--output-format", "human-readable-text",
        "--warnings",
        "--app-icon", "AppIcon",
        "--target-device", "iphone", "--target-device", "ipad",
        "--sticker-pack-strings-file", "Stickers:en:en.lproj/Stickers.strings",
        "--sticker-pack-strings-file", "Packs::Base.lproj/Packs.strings",
        "Images.xcassets", "/abs/More Images.xcassets",
        "--export-dependency-info", "/t/assetcatalog_dependencies",
        "--output-partial-info-plist", "/t/assetcatalog_generated_info.plist",
        "--compile", "/b/App.app",
        "--platform", "iphoneos",
        "--minimum-deployment-target", "9.0",
    }), invocation.arguments);
    // Unlike the arguments, the tracked inputs are absolute, so Images.xcassets becomes
    // /w/Images.xcassets. The strings files are tracked as well as the catalogs.
    EXPECT_EQ((Strings { "/w/Images.xcassets", "/w/en.lproj/Stickers.strings", "/w/Base.lproj/Packs.strings", "/abs/More Images.xcassets" }), invocation.inputs);
    EXPECT_EQ((Strings { "/b/App.app/Assets.car", "/t/assetcatalog_generated_info.plist" }), invocation.outputs);
    // The first entry is the file named by --export-dependency-info. After it comes one Directory
    // entry for each input, using the path as given and not the /w form.
    EXPECT_EQ((std::vector<Invocation::DependencyInfo> {
        { dependency::DependencyInfoFormat::Binary, "/t/assetcatalog_dependencies" },
        { dependency::DependencyInfoFormat::Directory, "Images.xcassets" },
        { dependency::DependencyInfoFormat::Directory, "en.lproj/Stickers.strings" },
        { dependency::DependencyInfoFormat::Directory, "Base.lproj/Packs.strings" },
        { dependency::DependencyInfoFormat::Directory, "/abs/More Images.xcassets" },
    }), invocation.dependencyInfo);
    // The log line names the output folder and the catalogs but leaves out the strings files. The
    // blank in the last path is escaped with a backslash.
    EXPECT_EQ("CompileAssetCatalog /b/App.app Images.xcassets /abs/More\\ Images.xcassets", invocation.logMessage);
    EXPECT_EQ("/w", invocation.workingDirectory);
    EXPECT_EQ(5, invocation.priority);
    // The new partial list goes behind the earlier one; a later info plist step keeps this order
    // in its arguments.
    EXPECT_EQ((Strings { "/t/Earlier.plist", "/t/assetcatalog_generated_info.plist" }), context.additionalInfoPlistContents);
    EXPECT_TRUE(context.auxiliaryFiles.empty());
}

// Checks the two parts of the catalog command line that differ on macOS: the target device and the
// missing minimum deployment target.
TEST(ToolResources, AssetCatalogOnMacOS)
{
    auto resolver = AssetCatalogResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    // Blanking the setting name switches off the deployment target option, although
    // IPHONEOS_DEPLOYMENT_TARGET is still 9.0 in the defaults.
    resolver->resolve(&context, Settings({ { "PLATFORM_NAME", "macosx" }, { "DEPLOYMENT_TARGET_SETTING_NAME", "" } }), { Input("A.xcassets", nullptr) });
    ASSERT_EQ(1u, context.invocations.size());
    Strings const &arguments = context.invocations[0].arguments;
    // The first six arguments reach up to the catalog and show mac as the only device, even though
    // the defaults still carry the family list "1,2".
    EXPECT_EQ((Strings { "--output-format", "human-readable-text", "--warnings", "--target-device", "mac", "A.xcassets" }), Strings(arguments.begin(), arguments.begin() + 6));
    // The last four arguments end with the platform, which proves that no deployment target option
    // follows it.
    EXPECT_EQ((Strings { "--compile", "/b/App.app", "--platform", "macosx" }), Strings(arguments.end() - 4, arguments.end()));
}

// Compiles one storyboard together with its translations and checks that they give a single
// invocation.
TEST(ToolResources, InterfaceBuilderCompile)
{
    auto resolver = InterfaceBuilderResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.xcode.tools.ibtool.storyboard.compiler");
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();

    // The three inputs belong to one group: the storyboard is the file to compile and the strings
    // files are its companions, one with a region and one without.
    std::vector<Input> inputs = {
        Localized("Base.lproj/Main.storyboard", "file.storyboard", std::string("Base")),
        Localized("fr.lproj/Main.strings", "text.plist.strings", std::string("fr")),
        Localized("Main.strings", "text.plist.strings", ext::nullopt),
    };
    resolver->resolve(&context, Settings(), inputs);

    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &invocation = context.invocations[0];
    ASSERT_TRUE(invocation.executable && invocation.executable->path);
    EXPECT_EQ("ibtool", *invocation.executable->path);
    // A companion file is written as region and path joined by a colon, so the file without a
    // region keeps a leading colon. The compilation directory includes the storyboard's own region
    // folder, /t/Base.lproj, which keeps results of different regions apart.
    EXPECT_EQ((Strings {
        "--output-format", "human-readable-text",
        "--errors", "--warnings", "--notices",
        "--module", "App",
        "--target-device", "iphone", "--target-device", "ipad",
        "--companion-strings-file", "fr:fr.lproj/Main.strings",
        "--companion-strings-file", ":Main.strings",
        "--output-partial-info-plist", "/t/Main-SBPartialInfo.plist",
        "--compilation-directory", "/t/Base.lproj",
        "Base.lproj/Main.storyboard",
        "--minimum-deployment-target", "9.0",
    }), invocation.arguments);
    // Only the storyboard is listed as an input; the companion files appear just in the arguments.
    // The compiled storyboard lands in the temporary folder, from where the link step picks it up.
    EXPECT_EQ((Strings { "/w/Base.lproj/Main.storyboard" }), invocation.inputs);
    EXPECT_EQ((Strings { "/t/Base.lproj/Main.storyboardc", "/t/Main-SBPartialInfo.plist" }), invocation.outputs);
    EXPECT_TRUE(invocation.dependencyInfo.empty());
    EXPECT_EQ("CompileStoryboard Base.lproj/Main.storyboard", invocation.logMessage);
    EXPECT_EQ(5, invocation.priority);
    EXPECT_EQ((Strings { "/t/Main-SBPartialInfo.plist" }), context.additionalInfoPlistContents);
}

// Compares the outputs planned for one xib under three tool specifications, then under a relative
// build directory.
TEST(ToolResources, InterfaceBuilderOutputs)
{
    struct Case {
        std::string compiler;
        Strings outputs;
    };
    // The partial-outputs tool must give the same two outputs as the standard compiler. Only the
    // all-outputs tool adds View~ipad.nib, placed between the main nib and the partial property
    // list.
    std::vector<Case> cases = {
        { "com.apple.xcode.tools.ibtool.compiler", { "/b/App.app/View.nib", "/t/View-PartialInfo.plist" } },
        { "com.zendrel.test.ibtool.partial-outputs", { "/b/App.app/View.nib", "/t/View-PartialInfo.plist" } },
        { "com.zendrel.test.ibtool.all-outputs", { "/b/App.app/View.nib", "/b/App.app/View~ipad.nib", "/t/View-PartialInfo.plist" } },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.compiler);
        auto resolver = InterfaceBuilderResolver::Create(tooltest::Manager(), tooltest::Domains(), test.compiler);
        ASSERT_NE(nullptr, resolver);
        Context context = NewContext();
        resolver->resolve(&context, Settings(), { Input("View.xib", FileType("file.xib")) });
        ASSERT_EQ(1u, context.invocations.size());
        EXPECT_EQ(test.outputs, context.invocations[0].outputs);
        EXPECT_EQ((Strings { "/w/View.xib" }), context.invocations[0].inputs);
    }

    /* The outputs stay as the specification derives them, even relative. */
    auto resolver = InterfaceBuilderResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.xcode.tools.ibtool.compiler");
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    // The override replaces /b, and no working directory is put in front of the result. Inputs are
    // treated differently: in the loop above, View.xib is expected as /w/View.xib.
    resolver->resolve(&context, Settings({ { "TARGET_BUILD_DIR", "rel" } }), { Input("View.xib", FileType("file.xib")) });
    ASSERT_EQ(1u, context.invocations.size());
    EXPECT_EQ("rel/App.app/View.nib", context.invocations[0].outputs.at(0));
}

// Links compiled storyboards from the temporary folder into the product in one invocation.
TEST(ToolResources, StoryboardLink)
{
    auto resolver = InterfaceBuilderStoryboardLinkerResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    // These paths have the form that the storyboard compile step produces, once with a region
    // folder and once without.
    std::vector<Input> inputs = {
        Input("/t/Base.lproj/Main.storyboardc", nullptr),
        Input("/t/Launch.storyboardc", nullptr),
    };
    resolver->resolve(&context, Settings({ { "PLATFORM_NAME", "macosx" }, { "DEPLOYMENT_TARGET_SETTING_NAME", "MACOSX_DEPLOYMENT_TARGET" }, { "MACOSX_DEPLOYMENT_TARGET", "10.15" } }), inputs);

    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &invocation = context.invocations[0];
    EXPECT_EQ((Strings {
        "--output-format", "human-readable-text",
        "--errors", "--warnings", "--notices",
        "--module", "App",
        "--target-device", "mac",
        "--link", "/b/App.app",
        "/t/Base.lproj/Main.storyboardc", "/t/Launch.storyboardc",
        "--minimum-deployment-target", "10.15",
    }), invocation.arguments);
    EXPECT_EQ((Strings { "/t/Base.lproj/Main.storyboardc", "/t/Launch.storyboardc" }), invocation.inputs);
    // The region folder is kept: /t/Base.lproj/Main.storyboardc maps to
    // /b/App.app/Base.lproj/Main.storyboardc, while the file without one goes straight into
    // /b/App.app.
    EXPECT_EQ((Strings { "/b/App.app/Base.lproj/Main.storyboardc", "/b/App.app/Launch.storyboardc" }), invocation.outputs);
    EXPECT_EQ("LinkStoryboards", invocation.logMessage);
    // Linking generates no partial property list, so it must leave the list for the info plist
    // step untouched.
    EXPECT_TRUE(context.additionalInfoPlistContents.empty());
}

// Runs three resolvers on one context to check that the partial property lists of the first two
// reach the info plist step.
TEST(ToolResources, InfoPlistAfterResourceCompiles)
{
    Context context = NewContext();
    auto assets = AssetCatalogResolver::Create(tooltest::Manager(), tooltest::Domains());
    auto storyboards = InterfaceBuilderResolver::Create(tooltest::Manager(), tooltest::Domains(), "com.apple.xcode.tools.ibtool.storyboard.compiler");
    auto infoPlist = InfoPlistResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_TRUE(assets && storyboards && infoPlist);

    // INFOPLIST_PATH and PKGINFO_PATH are relative to the build directory /b. The format goes
    // through a second setting to check expansion, and the two switches are spelled "YES" and
    // "yes" to show that both forms turn an option on.
    pbxsetting::Environment settings = Settings({
        { "INFOPLIST_PATH", "App.app/Info.plist" },
        { "INFOPLIST_OUTPUT_FORMAT", "$(FORMAT)" },
        { "FORMAT", "binary" },
        { "INFOPLIST_EXPAND_BUILD_SETTINGS", "YES" },
        { "PKGINFO_PATH", "App.app/PkgInfo" },
        { "GENERATE_PKGINFO_FILE", "yes" },
        { "PATH", "/usr/bin:/bin" },
    });
    // The order of these calls matters. The info plist step reads the list as it stands at that
    // moment, so resolving it earlier would lose the partial files.
    assets->resolve(&context, settings, { Input("A.xcassets", nullptr) });
    storyboards->resolve(&context, settings, { Input("Main.storyboard", nullptr) });
    infoPlist->resolve(&context, settings, Input("Info.plist", nullptr));

    ASSERT_EQ(3u, context.invocations.size());
    Invocation const &invocation = context.invocations[2];
    ASSERT_TRUE(invocation.executable && invocation.executable->builtin);
    EXPECT_EQ("builtin-infoPlistUtility", *invocation.executable->builtin);
    // The partial files appear in the order in which their steps were resolved, each behind its
    // own -additionalcontentfile option.
    EXPECT_EQ((Strings {
        "Info.plist",
        "-expandbuildsettings",
        "-format", "binary",
        "-platform", "iphoneos",
        "-additionalcontentfile", "/t/assetcatalog_generated_info.plist",
        "-additionalcontentfile", "/t/Main-SBPartialInfo.plist",
        "-genpkginfo", "/b/App.app/PkgInfo",
        "-o", "/b/App.app/Info.plist",
    }), invocation.arguments);
    EXPECT_EQ((Strings { "/w/Info.plist" }), invocation.inputs);
    EXPECT_EQ((Strings { "/b/App.app/Info.plist" }), invocation.outputs);
    // The partial files are generated by the other two invocations, so this one has to wait for
    // them. They are listed as dependencies, separate from the single real input.
    EXPECT_EQ((Strings { "/t/assetcatalog_generated_info.plist", "/t/Main-SBPartialInfo.plist" }), invocation.inputDependencies);
    EXPECT_EQ("ProcessInfoPlistFile /b/App.app/Info.plist Info.plist", invocation.logMessage);
    EXPECT_FALSE(invocation.showEnvironmentInLog);
    EXPECT_EQ(5, invocation.priority);

    /* Every build setting, resolved; the step's own settings are not among them. */
    auto variables = invocation.environment;
    // Reading with operator[] needs a map that can be changed, which is why the environment was
    // copied. A missing name reads as an empty string and fails the comparison.
    EXPECT_EQ("binary", variables["INFOPLIST_OUTPUT_FORMAT"]);
    EXPECT_EQ("App.app/Info.plist", variables["INFOPLIST_PATH"]);
    EXPECT_EQ("/usr/bin:/bin", variables["PATH"]);
    EXPECT_EQ(0u, variables.count("AdditionalContentFilePaths"));
    EXPECT_EQ(0u, variables.count("GeneratedPkgInfoFile"));
}

// Checks that options switched off by settings leave no trace in the arguments, and then how the
// tool's own environment variables combine with the settings.
TEST(ToolResources, InfoPlistWithoutPkgInfo)
{
    auto infoPlist = InfoPlistResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, infoPlist);
    Context context = NewContext();
    // PKGINFO_PATH is set but GENERATE_PKGINFO_FILE is NO, so the path alone must not produce
    // -genpkginfo. No output format is set, so -format is missing as well.
    infoPlist->resolve(&context, Settings({ { "INFOPLIST_PATH", "App.app/Info.plist" }, { "GENERATE_PKGINFO_FILE", "NO" }, { "PKGINFO_PATH", "App.app/PkgInfo" }, { "INFOPLIST_EXPAND_BUILD_SETTINGS", "NO" } }), Input("Info.plist", nullptr));
    ASSERT_EQ(1u, context.invocations.size());
    EXPECT_EQ((Strings { "Info.plist", "-platform", "iphoneos", "-o", "/b/App.app/Info.plist" }), context.invocations[0].arguments);
    EXPECT_TRUE(context.invocations[0].inputDependencies.empty());

    /* The tool's own variables win over build settings of the same name. */
    InfoPlistResolver withVariables(tooltest::Tool("com.zendrel.test.options"));
    Context second = NewContext();
    // TOOL_MODE is offered as a build setting, yet the value of MODE is expected under that name,
    // while the unrelated OTHER passes through. INFOPLIST_PATH is not set here, so the output is
    // just the build directory and a slash, "/b/".
    withVariables.resolve(&second, Settings({ { "TOOL_MODE", "from-settings" }, { "MODE", "from-tool" }, { "OTHER", "kept" } }), Input("Info.plist", nullptr));
    ASSERT_EQ(1u, second.invocations.size());
    auto variables = second.invocations[0].environment;
    EXPECT_EQ("from-tool", variables["TOOL_MODE"]);
    EXPECT_EQ("kept", variables["OTHER"]);
    EXPECT_EQ((Strings { "/b/" }), second.invocations[0].outputs);
}

// Partial file paths with blanks or quotes must reach the tool unchanged.
TEST(ToolResources, InfoPlistPartialFilesWithBlanks)
{
    auto infoPlist = InfoPlistResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, infoPlist);
    Context context = NewContext();
    // One path has two blanks and the other an apostrophe. If the list were joined and split again
    // without correct quoting, these would break into several arguments or lose characters.
    context.additionalInfoPlistContents = { "/t/My App/Partial Info.plist", "/t/it's.plist" };
    infoPlist->resolve(&context, Settings({ { "INFOPLIST_PATH", "App.app/Info.plist" } }), Input("Info.plist", nullptr));
    ASSERT_EQ(1u, context.invocations.size());
    EXPECT_EQ((Strings { "Info.plist", "-platform", "iphoneos", "-additionalcontentfile", "/t/My App/Partial Info.plist", "-additionalcontentfile", "/t/it's.plist", "-o", "/b/App.app/Info.plist" }), context.invocations[0].arguments);
    // The dependencies must equal the context's list exactly, in content and order.
    EXPECT_EQ(context.additionalInfoPlistContents, context.invocations[0].inputDependencies);
}
