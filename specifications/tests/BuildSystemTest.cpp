/*
 * Checks how build settings and build system specifications read their options and properties,
 * inherit from a base and produce default settings. Read parses a text in domain "default" and,
 * unless the test asks for the messages, also expects that none were printed. Names and Settings
 * flatten the results into string lists, so one comparison covers both content and order. The
 * order matters because indexes point into the lists and later settings win over earlier ones.
 */
#include <pbxspec/PBX/BuildSettings.h>
#include <pbxspec/PBX/BuildSystem.h>
#include <pbxsetting/Condition.h>

#include "SpecTestSupport.h"

using pbxspec::Context;
using pbxspec::PBX::BuildSettings;
using pbxspec::PBX::BuildSystem;
using pbxspec::PBX::PropertyOption;
using pbxspec::PBX::Specification;

static std::vector<std::string> Names(ext::optional<PropertyOption::vector> const &options)
{
    // Unset options give an empty list here, so a test that must tell unset from empty has to look
    // at the optional itself.
    std::vector<std::string> names;
    if (options) {
        for (PropertyOption::shared_ptr const &option : *options) {
            names.push_back(option->name());
        }
    }
    return names;
}

static std::vector<std::string> Settings(pbxsetting::Level const &level)
{
    std::vector<std::string> settings;
    for (pbxsetting::Setting const &setting : level.settings()) {
        // The raw text is compared, so references such as $(A) show up unexpanded.
        settings.push_back(setting.name() + "=" + setting.value().raw());
    }
    return settings;
}

// Parses text as a T and returns the result, which is null if parsing failed. With errors given,
// the captured stderr text goes there for the test to compare; without it, any message fails the
// test and the text is shown with the failure.
template<typename T>
static std::shared_ptr<T> Read(std::string const &text, std::string *errors = nullptr)
{
    Context context;
    context.domain = "default";
    auto dictionary = spectest::Dictionary(text);
    // Declared outside the lambda because the capture helper hands back only the printed text.
    std::shared_ptr<T> result;
    std::string output = spectest::Stderr([&] { result = T::Parse(&context, dictionary.get()); });
    if (errors != nullptr) {
        *errors = output;
    } else {
        EXPECT_EQ("", output) << text;
    }
    return result;
}

TEST(SpecBuildSettings, OptionsWithoutTypeAreDropped)
{
    std::string errors;
    // B has no type and text is not a dictionary, so both are dropped. The index counts the
    // options that are kept: C is fourth in the file but gets position 1. The unread key of B is
    // still reported, so B is examined before it is dropped.
    auto settings = Read<BuildSettings>(R"--({ Type = BuildSettings; Identifier = s; Options = (
        { Name = A; Type = String; },
        { Name = B; DefaultValue = 1; Extra = 1; },
        text,
        { Name = C; Type = String; },
    ); Unknown = 1; })--", &errors);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(std::vector<std::string>({ "A", "C" }), Names(settings->options()));
    EXPECT_EQ((PropertyOption::index{ { "A", 0 }, { "C", 1 } }), settings->optionIndex());
    /* The specification's own report comes before those of its options. */
    EXPECT_EQ(
        "warning: BuildSettings key \"Unknown\" was not read\n"
        "warning: Property/Option key \"Extra\" was not read\n",
        errors);
}

TEST(SpecBuildSettings, PropertiesAreReadBeforeOptions)
{
    /* Only "Properties": they are the options, and nothing is left unread. */
    auto only = Read<BuildSettings>("{ Type = BuildSettings; Identifier = x; Properties = ( { Name = A; Type = Boolean; DefaultValue = YES; } ); }");
    ASSERT_NE(nullptr, only);
    EXPECT_EQ(std::vector<std::string>({ "A" }), Names(only->options()));
    EXPECT_EQ((PropertyOption::index{ { "A", 0 } }), only->optionIndex());

    /* Both, as a real file writes them: an option replaces the property of
     * its name in place, the other options follow the properties. */
    std::unique_ptr<plist::Object> file = spectest::ParsePlist(spectest::FixtureText("BuildSettings-Properties.xcspec"));
    // The array and the dictionary point into the tree held by file, which therefore has to live
    // until Parse has returned.
    auto array = plist::CastTo<plist::Array>(file.get());
    ASSERT_NE(nullptr, array);
    auto dictionary = array->value<plist::Dictionary>(0);
    ASSERT_NE(nullptr, dictionary);
    Context context;
    context.domain = "default";
    BuildSettings::shared_ptr settings;
    EXPECT_EQ("", spectest::Stderr([&] { settings = BuildSettings::Parse(&context, dictionary); }));
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(std::vector<std::string>({ "STRIP_INSTALLED_PRODUCT", "STRIP_STYLE", "STRIP_SWIFT_SYMBOLS", "STRIPFLAGS" }), Names(settings->options()));
    // Looks the option up through the index, which proves that index and list agree after the
    // replacement. The value comes from the option, not from the property of the same name.
    EXPECT_EQ("non-global", settings->options()->at(settings->optionIndex().at("STRIP_STYLE"))->defaultValue()->raw());
    // The last of the four names, hence position 3.
    EXPECT_EQ(3u, settings->optionIndex().at("STRIPFLAGS"));
}

TEST(SpecBuildSettings, Inherit)
{
    auto base = Read<BuildSettings>("{ Type = BuildSettings; Identifier = base; Options = ( { Name = A; Type = String; }, { Name = B; Type = String; } ); }");
    auto own = Read<BuildSettings>("{ Type = BuildSettings; Identifier = own; Options = ( { Name = C; Type = String; }, { Name = A; Type = Boolean; } ); }");
    // The explicit conversion picks the overload that takes a plain Specification pointer, the one
    // that has to check the type itself.
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    // The base order comes first. Own A replaces the base's A in place, which the Boolean type
    // below confirms, and C is appended, moving from position 0 to 2.
    EXPECT_EQ(std::vector<std::string>({ "A", "B", "C" }), Names(own->options()));
    EXPECT_EQ("Boolean", own->options()->at(0)->type());
    EXPECT_EQ(2u, own->optionIndex().at("C"));
}

TEST(SpecBuildSystem, DefaultSettingsPutOptionsAfterProperties)
{
    // A stands in both lists with different defaults, NODEFAULT has none, and the deleted names
    // hold a repeat and an entry that is not a string.
    auto system = Read<BuildSystem>(R"--({ Type = BuildSystem; Identifier = core;
        Properties = ( { Name = A; Type = String; DefaultValue = 1; }, { Name = P; Type = String; DefaultValue = "$(A)/p"; } );
        Options = ( { Name = A; Type = String; DefaultValue = 2; }, { Name = NODEFAULT; Type = String; } );
        DeletedProperties = ( X, X, Y, { } );
    })--");
    ASSERT_NE(nullptr, system);
    pbxsetting::Level defaults = system->defaultSettings();
    // Properties and options stay separate in a build system, unlike in build settings, so both A
    // entries survive. NODEFAULT adds no setting.
    EXPECT_EQ(std::vector<std::string>({ "A=1", "P=$(A)/p", "A=2" }), Settings(defaults));
    auto found = defaults.get("A", pbxsetting::Condition::Empty());
    EXPECT_TRUE(found.first);
    // With two settings of one name the later one is found, so the option's 2 beats the property's
    // 1. Reversing the order of the lists would turn this round.
    EXPECT_EQ("2", found.second.raw());
    EXPECT_EQ((std::unordered_set<std::string>{ "X", "Y" }), system->deletedProperties());
}

TEST(SpecBuildSystem, EmptyBuildSystem)
{
    auto system = Read<BuildSystem>("{ Type = BuildSystem; Identifier = empty; }");
    ASSERT_NE(nullptr, system);
    // The level is empty, yet the lists below must be unset and not merely empty, since none of
    // their keys were given.
    EXPECT_TRUE(system->defaultSettings().settings().empty());
    EXPECT_FALSE(system->options());
    EXPECT_FALSE(system->properties());
    EXPECT_FALSE(system->deletedProperties());
}

TEST(SpecBuildSystem, Inherit)
{
    // Only the base has properties, and both sides define A, so the test covers a value that is
    // inherited, one that is replaced and one that is new.
    auto base = Read<BuildSystem>(R"--({ Type = BuildSystem; Identifier = core;
        Options = ( { Name = A; Type = String; DefaultValue = base; }, { Name = B; Type = String; DefaultValue = b; } );
        Properties = ( { Name = P; Type = String; DefaultValue = p; } );
        DeletedProperties = ( X ); })--");
    auto own = Read<BuildSystem>(R"--({ Type = BuildSystem; Identifier = native; BasedOn = core;
        Options = ( { Name = C; Type = String; DefaultValue = c; }, { Name = A; Type = String; DefaultValue = own; } );
        DeletedProperties = ( Y ); })--");
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    EXPECT_EQ(std::vector<std::string>({ "A", "B", "C" }), Names(own->options()));
    EXPECT_EQ(std::vector<std::string>({ "P" }), Names(own->properties()));
    EXPECT_EQ((std::unordered_set<std::string>{ "X", "Y" }), own->deletedProperties());
    // Inherited properties still come before the options. A keeps the base's place but has the own
    // value, and C follows at the end.
    EXPECT_EQ(std::vector<std::string>({ "P=p", "A=own", "B=b", "C=c" }), Settings(own->defaultSettings()));
    // The property index has to be inherited along with the list, or P could not be looked up by
    // name.
    EXPECT_EQ(1u, own->propertyIndex().count("P"));
}
