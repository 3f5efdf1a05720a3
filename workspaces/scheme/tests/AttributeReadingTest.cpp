/*
 * Checks how scheme elements react to attribute values of each plist type. The helpers build
 * one-key dictionaries, the table tests feed them to the parsers of several element classes, and
 * the last two tests cover documents and lists of the wrong shape. A value that cannot be used
 * must leave the default in place while parse() still returns true; only a missing scheme element
 * is a failure.
 */
#include <xcscheme/XC/Scheme.h>

#include <plist/Array.h>
#include <plist/Dictionary.h>
#include <plist/Scalars.h>

#include <gtest/gtest.h>

#include <functional>

using namespace xcscheme::XC;

/*
 * The XML reader may deliver an attribute made of digits as an integer or
 * as a string, and YES/NO as a boolean. These tests build the element
 * values by hand to cover every typing.
 */

namespace {

using Maker = std::function<std::unique_ptr<plist::Object>()>;

// Makers return a fresh object on every call because the dictionary takes ownership, while one
// table row feeds several dictionaries. The text is captured by copy so it outlives the argument.
Maker Text(std::string const &text)
{
    return [text] { return plist::String::New(text); };
}

Maker Number(int64_t value)
{
    return [value] { return plist::Integer::New(value); };
}

Maker Flag(bool value)
{
    return [value] { return plist::Boolean::New(value); };
}

// A null object tells With() to leave the key out, which gives the "absent" rows.
Maker Nothing()
{
    return [] { return std::unique_ptr<plist::Object>(); };
}

// Builds a dictionary with the single given key, or an empty one when the maker yields null.
std::unique_ptr<plist::Dictionary> With(std::string const &key, Maker const &make)
{
    auto dict = plist::Dictionary::New();
    if (auto value = make()) {
        dict->set(key, std::move(value));
    }
    return dict;
}

}

// Runs the same table through two classes that read a decimal, so both must follow one rule.
TEST(AttributeReading, DecimalAttributes)
{
    struct Case {
        char const *title;
        Maker value;
        int32_t expected;
    };
    // An expected 0 mostly means that the value was skipped and the constructor's 0 remained. The
    // rows around 2147483647 and -2147483648 pin both ends of the range, where one step further is
    // rejected, not wrapped.
    Case const cases[] = {
        {"text 0", Text("0"), 0},
        {"text 1", Text("1"), 1},
        {"blank then 12", Text(" 12"), 12},
        {"tab and sign", Text("\t-7"), -7},
        {"plus sign", Text("+5"), 5},
        {"digits then letters", Text("3x"), 3},
        {"letters", Text("abc"), 0},
        {"sign alone", Text("-"), 0},
        {"empty", Text(""), 0},
        {"beyond 32 bits", Text("99999999999"), 0},
        {"largest", Text("2147483647"), 2147483647},
        {"smallest", Text("-2147483648"), INT32_MIN},
        {"one past largest", Text("2147483648"), 0},
        {"integer 1", Number(1), 1},
        {"integer 12", Number(12), 12},
        {"integer beyond 32 bits", Number(99999999999), 0},
        {"boolean", Flag(true), 0},
        {"absent", Nothing(), 0},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.title);
        // A new object for each row keeps a number read earlier from hiding a skipped value.
        LaunchAction launch;
        // The temporary dictionary lives until the end of this statement, which is enough because
        // the parser copies what it reads.
        EXPECT_TRUE(launch.parse(With("launchStyle", c.value).get()));
        EXPECT_EQ(c.expected, launch.launchStyle());

        LocationScenarioReference location;
        EXPECT_TRUE(location.parse(With("referenceType", c.value).get()));
        EXPECT_EQ(c.expected, location.referenceType());
    }
}

// Unlike the decimals above, an integer too large for 32 bits is cut down here, not skipped.
TEST(AttributeReading, LastUpgradeVersion)
{
    struct Case {
        char const *title;
        Maker value;
        int32_t expected;
    };
    // The leading zero in " 0800" does not mean octal; the result is 800.
    Case const cases[] = {
        {"integer", Number(1300), 1300},
        {"integer keeps its low 32 bits", Number((int64_t(1) << 32) + 2), 2},
        {"text", Text("1300"), 1300},
        {"text with a blank", Text(" 0800"), 800},
        {"not a number", Text("new"), 0},
        {"absent", Nothing(), 0},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.title);
        auto document = plist::Dictionary::New();
        // The attribute sits one level down, since Scheme::parse expects the whole document and
        // not the scheme element.
        document->set("Scheme", With("LastUpgradeVersion", c.value));
        Scheme scheme("S", "");
        // This also shows that a scheme without any action is accepted.
        EXPECT_TRUE(scheme.parse(document.get()));
        EXPECT_EQ(c.expected, scheme.lastUpgradeVersion());
    }
}

// Text fields must give back the same text whichever type the reader chose, so each row goes
// through several classes.
TEST(AttributeReading, TextAttributesAcceptTypedValues)
{
    struct Case {
        char const *title;
        Maker value;
        char const *expected;
    };
    // The array row stands for a type that has no text form: the field stays empty and nothing
    // fails.
    Case const cases[] = {
        {"text", Text("Debug"), "Debug"},
        {"digits as text", Text("2024"), "2024"},
        {"digits as integer", Number(2024), "2024"},
        {"negative integer", Number(-3), "-3"},
        {"YES as boolean", Flag(true), "YES"},
        {"NO as boolean", Flag(false), "NO"},
        {"array", [] { return std::unique_ptr<plist::Object>(plist::Array::New()); }, ""},
        {"absent", Nothing(), ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.title);

        BuildAction build;
        EXPECT_TRUE(build.parse(With("buildConfiguration", c.value).get()));
        EXPECT_EQ(c.expected, build.buildConfiguration());

        BuildableReference reference;
        EXPECT_TRUE(reference.parse(With("BlueprintIdentifier", c.value).get()));
        EXPECT_EQ(c.expected, reference.blueprintIdentifier());
        // The same object is parsed again with another key, so the second call must read its own
        // key without help from the first.
        EXPECT_TRUE(reference.parse(With("BlueprintName", c.value).get()));
        EXPECT_EQ(c.expected, reference.blueprintName());

        CommandLineArgument argument;
        EXPECT_TRUE(argument.parse(With("argument", c.value).get()));
        EXPECT_EQ(c.expected, argument.argument());

        AdditionalOption option;
        EXPECT_TRUE(option.parse(With("value", c.value).get()));
        EXPECT_EQ(c.expected, option.value());

        // The full name is needed because a test body is a member of a class derived from
        // testing::Test, whose name would be found first.
        xcscheme::XC::Test test;
        EXPECT_TRUE(test.parse(With("Identifier", c.value).get()));
        EXPECT_EQ(c.expected, test.identifier());

        auto document = plist::Dictionary::New();
        document->set("Scheme", With("version", c.value));
        Scheme scheme("S", "");
        EXPECT_TRUE(scheme.parse(document.get()));
        EXPECT_EQ(c.expected, scheme.version());
    }
}

// Text "YES" and the integer 1 must not switch a flag on; only a boolean does.
TEST(AttributeReading, FlagsComeOnlyFromBooleans)
{
    struct Case {
        char const *title;
        Maker value;
        bool expected;
    };
    Case const cases[] = {
        {"YES", Flag(true), true},
        {"NO", Flag(false), false},
        {"text YES", Text("YES"), false},
        {"integer 1", Number(1), false},
        {"absent", Nothing(), false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.title);
        BuildActionEntry entry;
        EXPECT_TRUE(entry.parse(With("buildForRunning", c.value).get()));
        EXPECT_EQ(c.expected, entry.buildForRunning());
        // The neighbouring flag has to stay false, which would catch a key stored in the wrong
        // field.
        EXPECT_FALSE(entry.buildForTesting());
        // With no child element the reference is null, yet the parse above succeeded.
        EXPECT_EQ(nullptr, entry.buildableReference());
    }
}

// Covers a document with another root and one whose "Scheme" is a string instead of an element.
TEST(AttributeReading, SchemeWithoutSchemeElementFails)
{
    auto document = plist::Dictionary::New();
    document->set("Workspace", plist::Dictionary::New());
    Scheme scheme("S", "");
    EXPECT_FALSE(scheme.parse(document.get()));

    // Reusing the scheme is fine here, as the first parse returned before it wrote any field.
    auto wrongType = plist::Dictionary::New();
    wrongType->set("Scheme", plist::String::New("x"));
    EXPECT_FALSE(scheme.parse(wrongType.get()));
}

// Mixes two real entries with a string and an integer; the strays must neither fail the parse nor
// leave empty slots.
TEST(AttributeReading, ListMembersThatAreNotElementsAreSkipped)
{
    auto list = plist::Array::New();
    list->append(plist::String::New("stray"));
    list->append(With("buildForTesting", Flag(true)));
    list->append(plist::Integer::New(4));
    list->append(With("buildForRunning", Flag(true)));
    auto entries = plist::Dictionary::New();
    entries->set("BuildActionEntry", std::move(list));
    auto action = plist::Dictionary::New();
    action->set("BuildActionEntries", std::move(entries));

    BuildAction build;
    EXPECT_TRUE(build.parse(action.get()));
    // An assertion, not an expectation, because the indexing below needs both entries to exist.
    ASSERT_EQ(2u, build.buildActionEntries().size());
    // Each entry carries a different flag, so these two checks also prove that the order is kept.
    EXPECT_TRUE(build.buildActionEntries()[0]->buildForTesting());
    EXPECT_TRUE(build.buildActionEntries()[1]->buildForRunning());
}
