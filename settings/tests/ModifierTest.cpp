/*
 * Checks the modifiers that follow a colon in a reference, such as $(X:dir). Each case puts
 * settings in a level, inserts the level into an environment and then expands an expression or
 * resolves a name. Modifiers apply from left to right, and an unknown one warns on standard error
 * and hands its input on. The setting name and the modifier may themselves come from references.
 */
#include <pbxsetting/Environment.h>

#include <gtest/gtest.h>

using pbxsetting::Environment;
using pbxsetting::Level;
using pbxsetting::Setting;
using pbxsetting::Value;

namespace {

std::string ExpandWithX(std::string const &x, std::string const &expression)
{
    Environment environment;
    // Create stores a std::string as literal text, so a '$' in x reaches the modifier unexpanded,
    // as the $x quote case needs.
    environment.insertFront(Level({ Setting::Create("X", x) }), false);
    return environment.expand(Value::Parse(expression));
}

}

TEST(Modifier, Table)
{
    struct Case {
        char const *x;
        char const *expression;
        char const *result;
    };
    // In the chain case, /p/My App.app becomes My App.app, then My App, then My-App. An identifier
    // replaces a leading digit instead of putting something before it, so 9lives gives _lives.
    Case const cases[] = {
        { "/a/b/c.txt", "$(X:dir)", "/a/b" },
        { "/a/b/c.txt", "$(X:file)", "c.txt" },
        { "/a/b/c.txt", "$(X:base)", "c" },
        { "a/b.c", "$(X:suffix)", ".c" },
        { "a/b", "$(X:suffix)", "." },
        { "a.tar.gz", "$(X:suffix)", ".gz" },
        { "/a//b/./c/../d/", "$(X:standardizepath)", "/a/b/d" },
        { "MixEd-1", "$(X:lower)", "mixed-1" },
        { "MixEd-1", "$(X:upper)", "MIXED-1" },
        { "MixEd", "$(X:lower:upper)", "MIXED" },
        { "MixEd", "$(X:upper:lower)", "mixed" },
        { "abc", "$(X:quote)", "abc" },
        { "a@b%c_d-e+f=g:h,i.j/k", "$(X:quote)", "a@b%c_d-e+f=g:h,i.j/k" },
        { "a b", "$(X:quote)", "'a b'" },
        { "it's", "$(X:quote)", "'it'\"'\"'s'" },
        { "", "$(X:quote)", "" },
        { "$x", "$(X:quote)", "'$x'" },
        { "x86_64", "$(X:identifier)", "x86_64" },
        { "9lives", "$(X:identifier)", "_lives" },
        { "my-app.beta", "$(X:identifier)", "my_app_beta" },
        { "my-app.beta", "$(X:c99extidentifier)", "my_app_beta" },
        { "_private", "$(X:identifier)", "_private" },
        { "", "$(X:identifier)", "" },
        { "My App.2", "$(X:rfc1034identifier)", "My-App-2" },
        { "9x", "$(X:rfc1034identifier)", "-x" },
        { "a_b", "$(X:rfc1034identifier)", "a-b" },
        { "/p/My App.app", "$(X:file:base:rfc1034identifier)", "My-App" },
        { "/p/x.y", "${X:dir}", "/p" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " with X = " + c.x);
        EXPECT_EQ(c.result, ExpandWithX(c.x, c.expression));
    }
}

TEST(Modifier, UnknownModifiersWarnAndPassTheText)
{
    struct Case {
        char const *expression;
        char const *result;
        char const *warnings;
    };
    // Names are case-sensitive, so Lower is unknown. In $(X::upper) the empty modifier warns and
    // passes Ab on, and upper still runs and gives AB.
    Case const cases[] = {
        { "$(X:bogus)", "Ab", "warning: unknown build setting operation 'bogus'\n" },
        { "$(X:)", "Ab", "warning: unknown build setting operation ''\n" },
        { "$(X:Lower)", "Ab", "warning: unknown build setting operation 'Lower'\n" },
        { "$(X::upper)", "AB", "warning: unknown build setting operation ''\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.expression);
        // Capturing has to start before the expansion, which writes the warning, and must end in
        // each round, because gtest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        std::string result = ExpandWithX("Ab", c.expression);
        EXPECT_EQ(c.warnings, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.result, result);
    }
}

TEST(Modifier, ModifiersOnBuiltNames)
{
    Environment environment;
    environment.insertFront(Level({
        Setting::Create("KIND", std::string("Product")),
        Setting::Create("Product_NAME", std::string("My App")),
        Setting::Parse("M", "lower"),
    }), false);
    // The inner references expand first: KIND gives Product and M gives lower, so this reads as
    // $(Product_NAME:lower).
    EXPECT_EQ("my app", environment.expand(Value::Parse("$($(KIND)_NAME:$(M))")));
    EXPECT_EQ("'My App'", environment.expand(Value::Parse("$($(KIND)_NAME:quote)")));
}

TEST(Modifier, InheritedWithModifierIsAPlainReference)
{
    /* "$(inherited:lower)" names a setting called "inherited". */
    Environment environment;
    environment.insertFront(Level({ Setting::Create("A", std::string("LOW")) }), false);
    environment.insertFront(Level({ Setting::Parse("A", "$(inherited:lower)|$(A:lower)") }), false);
    testing::internal::CaptureStderr();
    // Both sides of the bar are empty: no setting is called inherited, and $(A:lower) inside A
    // does not reach the LOW in the level behind it.
    EXPECT_EQ("|", environment.resolve("A"));
    EXPECT_NE("", testing::internal::GetCapturedStderr());
}
