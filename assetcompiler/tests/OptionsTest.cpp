/*
 * Feeds argument lists to Options and checks the values, the failure messages and the rules
 * between options. Parsing goes argument by argument through Parse, which stops at the first
 * failure; isValid runs afterwards and reports into a Result. The remaining tests cover the lookup
 * of image types by file extension and the version action, which writes its key into an Output.
 */
#include <acdriver/Options.h>
#include <acdriver/Output.h>
#include <acdriver/Result.h>
#include <acdriver/VersionAction.h>

#include <plist/Scalars.h>

#include <gtest/gtest.h>

using acdriver::Options;
using acdriver::Result;
namespace NonStandard = acdriver::NonStandard;

/* Parses every argument as the driver does; the first failure's message, or empty. */
static std::string
Parse(Options *options, std::vector<std::string> const &arguments)
{
    // parseArgument gets the address of the iterator so that it can step over an option's value.
    // It must leave the iterator on the last argument it used, because the loop then advances by
    // one: for --compile out it ends on out, and the next round starts at the following option.
    // The whole list is passed too, so that a missing value at the end can be noticed.
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        std::pair<bool, std::string> result = options->parseArgument(arguments, &it);
        if (!result.first) {
            return result.second;
        }
    }
    // An empty string means success, so a failure that carried no message would pass unnoticed
    // here.
    return std::string();
}

TEST(Options, OptionTable)
{
    Options options;
    // All options go through one call, so an option that took too many or too few arguments would
    // disturb the ones after it. The assertion ends the test early because nothing after a failed
    // argument is parsed.
    ASSERT_EQ("", Parse(&options, {
        "--version", "--print-contents", "--compile", "out", "--output-format", "binary1",
        "--compile-output-filename", "Media.car", "--export-dependency-info", "deps",
        "--output-partial-info-plist", "info.plist", "--minimum-deployment-target", "7.0",
        "--app-icon", "AppIcon", "--launch-image", "LaunchImage", "--product-type", "app",
        "--optimization", "space", "--compress-pngs", "--platform", "iphoneos",
        "--target-device", "iphone", "--target-device", "ipad", "--flattened-app-icon-path", "f",
        "--sticker-pack-identifier-prefix", "s", "--sticker-pack-strings-file", "sf",
        "--leaderboard-identifier-prefix", "l", "--leaderboard-set-identifier-prefix", "ls",
        "--enable-on-demand-resources", "YES", "--enable-incremental-distill", "--target-name", "T",
        "--filter-for-device-model", "m", "--filter-for-device-os-version", "9",
        "--warnings", "--errors", "--notices", "--asset-pack-output-specifications", "a",
        "--allow-image-type", "WEBP", "--allow-non-standard-behavior", "One.xcassets", "Two.xcassets"}));

    // A flag is an empty optional until it is given, so value_or(false) makes a missing flag fail
    // the check instead of reading an empty value.
    EXPECT_TRUE(options.version().value_or(false));
    EXPECT_TRUE(options.printContents().value_or(false));
    EXPECT_EQ("out", options.compile());
    EXPECT_EQ("binary1", options.outputFormat());
    EXPECT_EQ("Media.car", options.compileOutputFilename());
    EXPECT_EQ("deps", options.exportDependencyInfo());
    EXPECT_EQ("info.plist", options.outputPartialInfoPlist());
    EXPECT_EQ("7.0", options.minimumDeploymentTarget());
    EXPECT_EQ("AppIcon", options.appIcon());
    EXPECT_EQ("LaunchImage", options.launchImage());
    EXPECT_EQ("app", options.productType());
    EXPECT_EQ("space", options.optimization());
    EXPECT_TRUE(options.compressPngs().value_or(false));
    EXPECT_EQ("iphoneos", options.platform());
    // A repeated --target-device appends to the list in the order given.
    EXPECT_EQ((std::vector<std::string>{"iphone", "ipad"}), options.targetDevice());
    EXPECT_EQ("f", options.flattenedAppIconPath());
    EXPECT_EQ("s", options.stickerPackIdentifierPrefix());
    EXPECT_EQ("sf", options.stickerPackStringsFile());
    EXPECT_EQ("l", options.leaderboardIdentifierPrefix());
    EXPECT_EQ("ls", options.leaderboardSetIdentifierPrefix());
    EXPECT_EQ(true, options.enableOnDemandResources());
    EXPECT_TRUE(options.enableIncrementalDistill().value_or(false));
    EXPECT_EQ("T", options.targetName());
    EXPECT_EQ("m", options.filterForDeviceModel());
    EXPECT_EQ("9", options.filterForDeviceOsVersion());
    EXPECT_TRUE(options.warnings() && options.errors() && options.notices());
    EXPECT_EQ("a", options.assetPackOutputSpecifications());
    // Arguments that are neither options nor option values are collected as inputs, in order.
    EXPECT_EQ((std::vector<std::string>{"One.xcassets", "Two.xcassets"}), options.inputs());
    // The value was given as WEBP, so this also shows that type names are matched without regard
    // to case.
    EXPECT_EQ(1u, options.nonStandard().allowedImageTypes().count(NonStandard::ImageType::WebP));

    Result result;
    // This passes only because --allow-non-standard-behavior accompanies --allow-image-type in the
    // list.
    EXPECT_TRUE(options.isValid(&result));
    EXPECT_TRUE(result.success());
}

TEST(Options, ParseFailures)
{
    struct Case {
        char const *name;
        std::vector<std::string> arguments;
        std::string message;
    };
    // The unknown argument is appended to the message as it stands, so an empty argument leaves a
    // message ending in a space. A lone dash is treated as an unknown option, not as an input.
    Case const cases[] = {
        {"unknown", {"--frobnicate", "--version"}, "unknown argument --frobnicate"},
        {"empty argument", {""}, "unknown argument "},
        {"value missing", {"--compile"}, "missing argument for --compile"},
        {"unknown image type", {"--allow-image-type", "gif"}, "unknown image type gif"},
        {"image type missing", {"--allow-image-type"}, "missing argument for --allow-image-type"},
        {"case matters", {"--Version"}, "unknown argument --Version"},
        {"single dash", {"-"}, "unknown argument -"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        EXPECT_EQ(c.message, Parse(&options, c.arguments));
    }
}

TEST(Options, OnDemandResourcesReadsABoolean)
{
    Options no;
    ASSERT_EQ("", Parse(&no, {"--enable-on-demand-resources", "NO"}));
    // Comparing the optional with false tells an explicit NO from an option that was never given,
    // since an empty optional does not equal false.
    EXPECT_EQ(false, no.enableOnDemandResources());
}

TEST(Options, ImageTypesNeedNonStandardBehaviour)
{
    Options options;
    // Parsing accepts the type by itself, as the option it depends on may still follow; only
    // isValid can judge the complete set.
    ASSERT_EQ("", Parse(&options, {"--allow-image-type", "webp"}));
    Result result;
    EXPECT_FALSE(options.isValid(&result));
    // The leading colon is where a file name would stand; this error belongs to no file.
    EXPECT_EQ(": error: --allow-image-type requires --allow-non-standard-behavior\n", result.normalText(Result::Severity::Error));
}

TEST(Options, ImageTypeFromExtension)
{
    EXPECT_EQ(NonStandard::ImageType::WebP, NonStandard::ImageTypeFromFileExtension("WebP"));
    EXPECT_FALSE(NonStandard::ImageTypeFromFileExtension("gif"));
    EXPECT_FALSE(NonStandard::ImageTypeFromFileExtension(""));
    EXPECT_EQ(4u, NonStandard::ImageTypeToDataFormat(NonStandard::ImageType::WebP));
}

TEST(VersionAction, AddsVersionKey)
{
    acdriver::Output output;
    Result result;
    // The action is run directly with default Options, so it adds its key without --version having
    // been parsed. Deciding whether to run it is left to the caller.
    acdriver::VersionAction().run(Options(), &output, &result);
    plist::Dictionary const *version = output.document()->value<plist::Dictionary>("com.apple.actool.version");
    ASSERT_NE(nullptr, version);
    EXPECT_EQ("1", version->value<plist::String>("bundle-version")->value());
    EXPECT_EQ("1", version->value<plist::String>("short-bundle-version")->value());
    // The stored text is only the body; the comment header and the blank line are added when the
    // output is serialized.
    EXPECT_EQ("bundle-version: 1\nshort-bundle-version: 1\n", output.texts().at("com.apple.actool.version"));
}
