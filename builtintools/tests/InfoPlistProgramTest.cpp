/*
 * builtin-infoPlistUtility run as a program, with build settings given as
 * its only environment variables.
 */

#include "PlistFiles.h"
#include "ProgramFiles.h"

#include <gtest/gtest.h>

using builtintest::Parse;
using builtintest::ReadFile;
using builtintest::RunBuiltinWithEnvironment;
using builtintest::Serialize;
using builtintest::TreesEqual;
using builtintest::WriteFile;
using plist::Format::Any;

namespace {

// Google Test builds a new fixture object for each test, so the temporary folder and the files in
// it belong to one test alone. Whatever one test writes, such as out.plist, cannot satisfy a check
// in another.
class InfoPlistProgram : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory _temporary;

    std::string path(std::string const &relative) const { return _temporary.path() + "/" + relative; }

    testsupport::ProgramResult run(std::vector<std::string> const &variables, std::vector<std::string> const &arguments)
    {
        return RunBuiltinWithEnvironment("builtin-infoPlistUtility", variables, arguments);
    }

    // Gives null alike for a missing file, for bytes that are no property list and for a root that
    // is not a dictionary, so callers assert on the result before they use it. When the file is
    // missing or no format is recognised, `format` keeps its earlier value; when the root has the
    // wrong type, it has already been replaced.
    std::unique_ptr<plist::Dictionary> readInfo(std::string const &relative, std::unique_ptr<Any> *format = nullptr)
    {
        ext::optional<std::string> bytes = ReadFile(path(relative));
        std::unique_ptr<plist::Object> object = bytes ? Parse(*bytes, format) : nullptr;
        if (object == nullptr || object->type() != plist::ObjectType::Dictionary) {
            return nullptr;
        }
        // The type check above is what makes this cast valid. Releasing the old pointer inside the
        // new one's constructor passes ownership on, so the tree has one owner throughout.
        return std::unique_ptr<plist::Dictionary>(static_cast<plist::Dictionary *>(object.release()));
    }

    // Serialize answers an empty string when the library refuses a tree, and nothing here reports
    // that. Pair a tree only with a format that can hold it, or the test goes on with empty
    // contents.
    void writeInfo(std::string const &relative, plist::Object const *object, Any const &format)
    {
        WriteFile(path(relative), Serialize(object, format));
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running. With an empty folder path,
        // path("Info.plist") would become "/Info.plist", outside any temporary folder.
        ASSERT_FALSE(_temporary.path().empty());
        auto info = plist::Dictionary::New();
        info->set("CFBundleExecutable", plist::String::New("$(PRODUCT_NAME)"));
        info->set("CFBundleName", plist::String::New("$(PRODUCT_NAME).app"));
        info->set("CFBundlePackageType", plist::String::New("APPL"));
        // An old value the tool has to replace: the tests expect "macosx14.0" here when SDK_NAME
        // is set and an empty string when it is not.
        info->set("DTSDKName", plist::String::New("stale"));
        writeInfo("Info.plist", info.get(), builtintest::XMLFormat());
    }
};

// Keeps the order in which the dictionary stores its keys, so a comparison with a list checks
// positions as well as presence.
std::vector<std::string> Keys(plist::Dictionary const &dictionary)
{
    std::vector<std::string> keys;
    for (size_t index = 0; index < dictionary.count(); ++index) {
        keys.emplace_back(dictionary.key(index));
    }
    return keys;
}

}

TEST_F(InfoPlistProgram, ExpandsSettingsAndAddsTheBuildEnvironment)
{
    // XCODE_VERSION_ACTUAL holds a reference on purpose. DTXcode is expected to carry the same
    // text below, so values taken from the settings go in as written even though expansion is
    // switched on for the strings of the input.
    testsupport::ProgramResult result = run(
        { "PRODUCT_NAME=Demo", "SDK_NAME=macosx14.0", "PLATFORM_NAME=macosx", "DEPLOYMENT_TARGET_SETTING_NAME=MACOSX_DEPLOYMENT_TARGET", "MACOSX_DEPLOYMENT_TARGET=10.9", "TARGETED_DEVICE_FAMILY=1,2", "XCODE_VERSION_ACTUAL=$(NOT_EXPANDED)" },
        { "-expandbuildsettings", "-genpkginfo", path("PkgInfo"), "-format", "binary", "-o", path("out.plist"), path("Info.plist") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);

    std::unique_ptr<Any> format;
    std::unique_ptr<plist::Dictionary> info = readInfo("out.plist", &format);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(Any::Type::Binary, format->type());
    // The three CFBundle keys keep their places, while DTSDKName, fourth in the input, has to move
    // behind DTPlatformVersion. A replaced key therefore does not stay where it was. The last two
    // keys appear only because the settings behind them are given.
    EXPECT_EQ((std::vector<std::string>{ "CFBundleExecutable", "CFBundleName", "CFBundlePackageType", "DTCompiler", "DTXcode", "DTXcodeBuild", "BuildMachineOSBuild", "DTPlatformName", "DTPlatformBuild", "DTPlatformVersion", "DTSDKName", "DTSDKBuild", "MinimumOSVersion", "UIDeviceFamily" }), Keys(*info));
    EXPECT_EQ("Demo", info->value<plist::String>("CFBundleExecutable")->value());
    EXPECT_EQ("Demo.app", info->value<plist::String>("CFBundleName")->value());
    EXPECT_EQ("macosx14.0", info->value<plist::String>("DTSDKName")->value());
    EXPECT_EQ("macosx", info->value<plist::String>("DTPlatformName")->value());
    EXPECT_EQ("$(NOT_EXPANDED)", info->value<plist::String>("DTXcode")->value());
    // No compiler setting is passed, and the key is still expected with an empty value instead of
    // being left out.
    EXPECT_EQ("", info->value<plist::String>("DTCompiler")->value());
    // This value is found in two steps: DEPLOYMENT_TARGET_SETTING_NAME gives the name
    // MACOSX_DEPLOYMENT_TARGET, and the setting of that name gives "10.9".
    EXPECT_EQ("10.9", info->value<plist::String>("MinimumOSVersion")->value());
    ASSERT_NE(nullptr, info->value<plist::Array>("UIDeviceFamily"));
    EXPECT_EQ(2u, info->value<plist::Array>("UIDeviceFamily")->count());

    // Four characters of package type and four of signature, with no line end. The input has no
    // CFBundleSignature, so question marks fill the second half.
    EXPECT_EQ(ext::optional<std::string>("APPL????"), ReadFile(path("PkgInfo")));
}

TEST_F(InfoPlistProgram, WithoutSettingsKeepsReferencesAndTheInputFormat)
{
    // With neither -format nor -expandbuildsettings the XML input must come out as XML with its
    // references untouched. The build keys are still added, which is why DTSDKName is expected to
    // be empty and no longer "stale".
    testsupport::ProgramResult result = run({}, { path("Info.plist"), "-o", path("out.plist") });
    EXPECT_EQ(0, result.status) << result.err;
    std::unique_ptr<Any> format;
    std::unique_ptr<plist::Dictionary> info = readInfo("out.plist", &format);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(Any::Type::XML, format->type());
    EXPECT_EQ("$(PRODUCT_NAME).app", info->value<plist::String>("CFBundleName")->value());
    EXPECT_EQ(nullptr, info->value("MinimumOSVersion"));
    EXPECT_EQ(nullptr, info->value("UIDeviceFamily"));
    EXPECT_EQ("", info->value<plist::String>("DTSDKName")->value());

    // `format` still holds the XML result of the first run. The assertion on `info` guards the
    // check after it, because readInfo returns a dictionary only once Parse has stored a new
    // format.
    result = run({ "PRODUCT_NAME=Demo" }, { "-expandbuildsettings", "-format", "openstep", path("Info.plist"), "-o", path("ascii.plist") });
    EXPECT_EQ(0, result.status) << result.err;
    info = readInfo("ascii.plist", &format);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(Any::Type::ASCII, format->type());
    EXPECT_EQ("Demo.app", info->value<plist::String>("CFBundleName")->value());
}

TEST_F(InfoPlistProgram, BadFormatWordWritesNothing)
{
    // The rules file exists and the setting points to it, so the format word is the only thing
    // wrong with this run. It also comes last, after the options that name the outputs, to show
    // that nothing is written while the arguments are still being read. The word "xml1" is one
    // that builtin-copyPlist accepts.
    WriteFile(path("rules.plist"), "rules");
    testsupport::ProgramResult result = run(
        { "CODE_SIGN_RESOURCE_RULES_PATH=" + path("rules.plist") },
        { path("Info.plist"), "-o", path("out.plist"), "-genpkginfo", path("PkgInfo"), "-resourcerulesfile", path("ResourceRules.plist"), "-format", "xml1" });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: unknown output format xml1\n", result.err);
    EXPECT_EQ(ext::nullopt, ReadFile(path("PkgInfo")));
    EXPECT_EQ(ext::nullopt, ReadFile(path("ResourceRules.plist")));
    EXPECT_EQ(ext::nullopt, ReadFile(path("out.plist")));
}

TEST_F(InfoPlistProgram, ResourceRulesAndAdditionalContent)
{
    // The length counts seven characters of text, a zero byte and 0xff. Without it the string
    // would end before the zero byte, and the test could not show that the rules are copied byte
    // for byte without being parsed.
    std::string rules("<rules>\0\xff", 9);
    WriteFile(path("rules.plist"), rules);
    auto extra = plist::Dictionary::New();
    extra->set("NSExtra", plist::String::New("$(PRODUCT_NAME)"));
    // Replaces the "APPL" of the main file. PkgInfo is expected to start with "FMWK", so it must
    // be made from the tree after the additional content is merged.
    extra->set("CFBundlePackageType", plist::String::New("FMWK"));
    writeInfo("extra.plist", extra.get(), builtintest::BinaryFormat());
    // Additional content whose root is an array is passed over without an error: the run still
    // ends with status 0, and its only message is the one about info file keys.
    auto array = plist::Array::New();
    array->append(plist::String::New("ignored"));
    writeInfo("array.plist", array.get(), builtintest::XMLFormat());

    testsupport::ProgramResult result = run(
        { "CODE_SIGN_RESOURCE_RULES_PATH=" + path("rules.plist"), "PRODUCT_NAME=Demo" },
        { "-expandbuildsettings", path("Info.plist"), "-o", path("out.plist"), "-additionalcontentfile", path("array.plist"), "-additionalcontentfile", path("extra.plist"), "-resourcerulesfile", path("ResourceRules.plist"), "-genpkginfo", path("PkgInfo"), "-infofilekeys", "k" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("warning: info file keys and values are not yet implemented\n", result.err);
    EXPECT_EQ(ext::optional<std::string>(rules), ReadFile(path("ResourceRules.plist")));
    EXPECT_EQ(ext::optional<std::string>("FMWK????"), ReadFile(path("PkgInfo")));
    std::unique_ptr<plist::Dictionary> info = readInfo("out.plist");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("$(PRODUCT_NAME)", info->value<plist::String>("NSExtra")->value()) << "additional content is not expanded";

    // The option alone names only a destination. The source comes from
    // CODE_SIGN_RESOURCE_RULES_PATH, which is not set in this run.
    result = run({}, { path("Info.plist"), "-o", path("none.plist"), "-resourcerulesfile", path("NoRules.plist") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(ext::nullopt, ReadFile(path("NoRules.plist"))) << "nothing is copied without the setting";
}

TEST_F(InfoPlistProgram, Failures)
{
    // A UTF-16 byte-order mark followed by a single odd byte, which the rows below expect no
    // format to recognise.
    WriteFile(path("junk.txt"), "\xff\xfe\xff");
    auto array = plist::Array::New();
    writeInfo("array.plist", array.get(), builtintest::XMLFormat());

    // `err` is the whole error output, not a part to search for, so a second message after the
    // first also fails the row.
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // The first three rows stop at reading, recognising and checking the root of the input. The
    // bare name "junk.txt" is not found, although a file of that name lies in the temporary
    // folder; the next row gives its full path and so gets as far as parsing. The folder "no" is
    // never made, and the tool is expected to fail instead of creating it.
    std::vector<Case> cases = {
        { { path("missing.plist"), "-o", path("out") }, "error: unable to read input " + path("missing.plist") + "\n" },
        { { path("junk.txt"), "-o", path("out") }, "error: input " + path("junk.txt") + " is not a plist\n" },
        { { path("array.plist"), "-o", path("out") }, "error: info plist root is not a dictionary\n" },
        { { path("Info.plist"), "-o", path("out"), "-additionalcontentfile", "junk.txt" }, "error: unable to read additional content file: junk.txt\n" },
        { { path("Info.plist"), "-o", path("out"), "-additionalcontentfile", path("junk.txt") }, "error: unable to parse additional content file " + path("junk.txt") + ": couldn't identify format\n" },
        { { path("Info.plist"), "-o", path("no/out") }, "error: could not open output path " + path("no/out") + " to write\n" },
        { { path("Info.plist"), "-o", path("out"), "-genpkginfo", path("no/PkgInfo") }, "error: unable to write PkgInfo file " + path("no/PkgInfo") + "\n" },
        { { path("Info.plist"), "-o", path("out"), "-format", "xml1" }, "error: unknown output format xml1\n" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.err);
        testsupport::ProgramResult result = run({}, row.arguments);
        EXPECT_EQ(1, result.status);
        EXPECT_EQ(row.err, result.err);
    }

    // Kept out of the table because its rows run without settings. The message must name the
    // missing source from the setting, not the destination "rules".
    testsupport::ProgramResult result = run({ "CODE_SIGN_RESOURCE_RULES_PATH=" + path("absent") }, { path("Info.plist"), "-o", path("out"), "-resourcerulesfile", "rules" });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: unable to read input " + path("absent") + "\n", result.err);
}
