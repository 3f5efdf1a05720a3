/*
 * Builds property options from small pieces of property-list text and checks what the typed
 * accessors give back, what is printed as warnings, and when no option is produced. Text goes
 * through spectest::Dictionary to PropertyOption::Create, with standard error captured around the
 * call so that the exact wording can be compared. The later tests place options into a vector and
 * a name-to-position index with Insert, then merge two such pairs with Combine. Vector and index
 * have to be passed on together, since the index holds positions in that vector.
 */
#include <pbxspec/PBX/PropertyOption.h>
#include <plist/plist.h>

#include "SpecTestSupport.h"

using pbxspec::PBX::PropertyOption;

// Passing no `errors` pointer is itself a check: creation must then print nothing, or the test
// fails with the source text shown. With a pointer the output is handed to the caller uncompared.
// The result may be null in either case. The dictionary is freed on return, so the callers work
// with an option whose source is already gone.
static PropertyOption::shared_ptr Option(std::string const &text, std::string *errors = nullptr)
{
    auto dictionary = spectest::Dictionary(text);
    PropertyOption::shared_ptr option;
    std::string output = spectest::Stderr([&] { option = PropertyOption::Create(dictionary.get()); });
    if (errors != nullptr) {
        *errors = output;
    } else {
        EXPECT_EQ("", output) << text;
    }
    return option;
}

// Reduces a list to its names in order, so that one comparison covers count, order and membership.
// Entries must not be null.
static std::vector<std::string> Names(PropertyOption::vector const &options)
{
    std::vector<std::string> names;
    for (PropertyOption::shared_ptr const &option : options) {
        names.push_back(option->name());
    }
    return names;
}

// Warnings are not expected here, so Create has to recognise each key in the text; one it did not
// read would be reported and fail the check inside Option.
TEST(SpecPropertyOption, ReadsEveryKey)
{
    PropertyOption::shared_ptr option = Option(R"--({
        Name = OTHER_FLAGS; DisplayName = "Other Flags"; DisplayValues = { YES = On; };
        Type = StringList; UIType = list; Category = Flags; Description = "More flags";
        Condition = "$(ENABLE) == YES"; AppearsAfter = FLAGS; Basic = YES; CommonOption = NO;
        AvoidEmptyValue = YES; CommandLineCondition = "$(X)"; CommandLineArgs = ( "-x", "$(value)" );
        CommandLineFlag = "-f"; CommandLineFlagIfFalse = "-nf"; CommandLinePrefixFlag = "-p";
        DefaultValue = "$(BASE_FLAGS) -g"; AllowedValues = ( a, b ); Values = ( c );
        FileTypes = ( sourcecode.c.c, { }, sourcecode.c.h ); ConditionFlavors = ( arch );
        SupportedVersionRanges = ( "927" ); IsInputDependency = YES; IsCommandInput = NO;
        IsCommandOutput = YES; AvoidMacroDefinition = YES; FlattenRecursiveSearchPathsInValue = YES;
        SetValueInEnvironmentVariable = "$(ENV_NAME)"; InputInclusions = "*.c";
        OutputDependencies = "*.o"; OutputsAreSourceFiles = NO; AdditionalLinkerArgs = { YES = ( "-l" ); };
        Architectures = ( x86_64, arm64 );
    })--");
    ASSERT_NE(nullptr, option);
    EXPECT_EQ("OTHER_FLAGS", option->name());
    EXPECT_EQ("Other Flags", option->displayName());
    ASSERT_NE(nullptr, option->displayValues());
    EXPECT_EQ(plist::ObjectType::Dictionary, option->displayValues()->type());
    EXPECT_EQ("StringList", option->type());
    EXPECT_EQ("list", option->uiType());
    EXPECT_EQ("Flags", option->category());
    EXPECT_EQ("More flags", option->description());
    EXPECT_EQ("$(ENABLE) == YES", option->condition());
    EXPECT_EQ("FLAGS", option->appearsAfter());
    EXPECT_EQ(true, option->basic());
    EXPECT_EQ(false, option->commonOption());
    EXPECT_EQ(true, option->avoidEmptyValue());
    EXPECT_EQ("$(X)", option->commandLineCondition());
    ASSERT_NE(nullptr, option->commandLineArgs());
    EXPECT_EQ(plist::ObjectType::Array, option->commandLineArgs()->type());
    EXPECT_EQ("-f", option->commandLineFlag()->raw());
    EXPECT_EQ("-nf", option->commandLineFlagIfFalse()->raw());
    EXPECT_EQ("-p", option->commandLinePrefixFlag()->raw());
    ASSERT_TRUE(option->defaultValue());
    EXPECT_EQ("$(BASE_FLAGS) -g", option->defaultValue()->raw());
    // Two entries show that the value was parsed as an expression: the reference $(BASE_FLAGS) and
    // the literal text after it.
    EXPECT_EQ(2u, option->defaultValue()->entries().size());
    ASSERT_NE(nullptr, option->allowedValues());
    ASSERT_NE(nullptr, option->values());
    // The empty dictionary between the two names in FileTypes is dropped without a warning, and
    // the names around it keep their order.
    EXPECT_EQ(std::vector<std::string>({ "sourcecode.c.c", "sourcecode.c.h" }), option->fileTypes());
    EXPECT_EQ(std::vector<std::string>({ "arch" }), option->conditionFlavors());
    EXPECT_EQ(std::vector<std::string>({ "927" }), option->supportedVersionRanges());
    EXPECT_EQ(true, option->isInputDependency());
    EXPECT_EQ(false, option->isCommandInput());
    EXPECT_EQ(true, option->isCommandOutput());
    EXPECT_EQ(true, option->avoidMacroDefinition());
    EXPECT_EQ(true, option->flattenRecursiveSearchPathsInValue());
    EXPECT_EQ("$(ENV_NAME)", option->setValueInEnvironmentVariable()->raw());
    EXPECT_EQ("*.c", option->inputInclusions());
    EXPECT_EQ("*.o", option->outputDependencies());
    EXPECT_EQ(false, option->outputsAreSourceFiles());
    ASSERT_NE(nullptr, option->additionalLinkerArgs());
    EXPECT_EQ(std::vector<std::string>({ "x86_64", "arm64" }), option->architectures());

    // The default setting joins the option's name to its unevaluated default value, so the
    // reference to BASE_FLAGS is still present in the raw text.
    ext::optional<pbxsetting::Setting> setting = option->defaultSetting();
    ASSERT_TRUE(setting);
    EXPECT_EQ("OTHER_FLAGS", setting->name());
    EXPECT_EQ("$(BASE_FLAGS) -g", setting->value().raw());
}

// Create gives null unless both a name and a type can be read. A missing one is silent, but other
// warnings still appear: the third case lacks a type and also reports its unknown key. In the
// fourth, Name is present with the wrong type, which prints a warning and then counts as having no
// name.
TEST(SpecPropertyOption, UnusableOptions)
{
    struct Case {
        std::string text;
        std::string errors;
    };
    std::vector<Case> cases = {
        { "{ Name = A; DefaultValue = 1; }", "" },
        { "{ Type = Boolean; }", "" },
        { "{ Name = A; DefaultValue = 1; Bogus = 2; }", "warning: Property/Option key \"Bogus\" was not read\n" },
        { "{ Name = (A); Type = String; }", "warning: Property/Option key Name was type array; expected string\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        std::string errors;
        EXPECT_EQ(nullptr, Option(c.text, &errors));
        EXPECT_EQ(c.errors, errors);
    }
}

// A default of the wrong type costs only the default, not the option. It is reported and left
// unset, and without it defaultSetting() is unset too.
TEST(SpecPropertyOption, MistypedDefaultValue)
{
    auto dictionary = spectest::Dictionary("{ Name = A; Type = Boolean; }");
    // Scalars in the ASCII text are read as strings, so a real boolean has to be put into the
    // dictionary by hand.
    dictionary->set("DefaultValue", plist::Boolean::New(true));
    PropertyOption::shared_ptr option;
    std::string errors = spectest::Stderr([&] { option = PropertyOption::Create(dictionary.get()); });
    ASSERT_NE(nullptr, option);
    EXPECT_EQ("warning: Property/Option key DefaultValue was type boolean; expected string\n", errors);
    EXPECT_FALSE(option->defaultValue());
    EXPECT_FALSE(option->defaultSetting());
}

// Inserting a name already in the index overwrites the entry at its recorded position instead of
// appending. Here A goes to 0 and B to 1, then the second A takes position 0 again, so the order
// and the index stay as they were.
TEST(SpecPropertyOption, InsertReplacesInPlace)
{
    PropertyOption::vector options;
    PropertyOption::index index;
    PropertyOption::Insert(&options, &index, Option("{ Name = A; Type = String; }"));
    PropertyOption::Insert(&options, &index, Option("{ Name = B; Type = String; }"));
    PropertyOption::shared_ptr replacement = Option("{ Name = A; Type = Boolean; }");
    PropertyOption::Insert(&options, &index, replacement);

    EXPECT_EQ(std::vector<std::string>({ "A", "B" }), Names(options));
    EXPECT_EQ(replacement, options[0]);
    EXPECT_EQ((PropertyOption::index{ { "A", 0 }, { "B", 1 } }), index);
}

TEST(SpecPropertyOption, CombineLaysOwnOptionsOverTheBase)
{
    PropertyOption::vector base;
    PropertyOption::index baseIndex;
    // Each name is copied into a std::string because the list holds character pointers, which
    // could not be joined to the literal text with +.
    for (std::string const name : { "A", "B", "C" }) {
        PropertyOption::Insert(&base, &baseIndex, Option("{ Name = " + name + "; Type = String; }"));
    }
    PropertyOption::vector own;
    PropertyOption::index ownIndex;
    PropertyOption::shared_ptr b2 = Option("{ Name = B; Type = Boolean; }");
    PropertyOption::Insert(&own, &ownIndex, b2);
    PropertyOption::Insert(&own, &ownIndex, Option("{ Name = D; Type = String; }"));

    // The merge starts with the base order A, B, C. The own B replaces position 1 and D, which the
    // base lacks, is appended at 3. The own index is both input and output: it held B at 0 and D
    // at 1 before the call and describes the merged list after it, while the base index is only
    // read.
    auto merged = pbxspec::Inherit::Combine(ext::make_optional(own), ext::make_optional(base), &ownIndex, baseIndex);
    ASSERT_TRUE(merged);
    EXPECT_EQ(std::vector<std::string>({ "A", "B", "C", "D" }), Names(*merged));
    // Comparing pointers shows which object won: the own B replaced the base one, and A is the
    // base's very object, shared and not rebuilt.
    EXPECT_EQ(b2, merged->at(1));
    EXPECT_EQ(base[0], merged->at(0));
    EXPECT_EQ((PropertyOption::index{ { "A", 0 }, { "B", 1 }, { "C", 2 }, { "D", 3 } }), ownIndex);

    PropertyOption::index emptyIndex;
    PropertyOption::index unused;
    // With neither list set the result is unset, which differs from a list that is set but empty.
    EXPECT_FALSE(pbxspec::Inherit::Combine(ext::nullopt, ext::nullopt, &unused, emptyIndex));

    /* An unset base list with an own list of one name twice. */
    PropertyOption::vector twice;
    PropertyOption::index twiceIndex;
    PropertyOption::Insert(&twice, &twiceIndex, Option("{ Name = X; Type = String; }"));
    PropertyOption::shared_ptr x2 = Option("{ Name = X; Type = Boolean; }");
    PropertyOption::Insert(&twice, &twiceIndex, x2);
    // The second Insert has already replaced the first X, so the list handed over has one entry.
    // With no base to lay it on, the merge must keep that single entry and the later object.
    merged = pbxspec::Inherit::Combine(ext::make_optional(twice), ext::nullopt, &twiceIndex, emptyIndex);
    ASSERT_TRUE(merged);
    ASSERT_EQ(1u, merged->size());
    EXPECT_EQ(x2, merged->at(0));
}
