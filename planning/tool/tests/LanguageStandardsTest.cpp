#include <pbxbuild/Tool/LanguageStandards.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace LanguageStandards = pbxbuild::Tool::LanguageStandards;

/* The compiler decides: the final name when it takes it, else the working
 * name when it takes that, else the final name for the compiler to
 * refuse. Only standards with a working name are asked about. */
TEST(LanguageStandards, TheCompilerChoosesTheName)
{
    struct Case {
        std::string standard;
        std::set<std::string> taken;
        std::string expected;
        std::vector<std::string> asked;
    };
    Case const cases[] = {
        { "c++23", { "c++23", "c++2b" }, "c++23", { "c++23" } },
        { "c++23", { "c++2b" }, "c++2b", { "c++23", "c++2b" } },
        { "gnu++23", { "gnu++2b" }, "gnu++2b", { "gnu++23", "gnu++2b" } },
        { "c++26", { "c++2b" }, "c++26", { "c++26", "c++2c" } },
        { "gnu++26", { "gnu++2c" }, "gnu++2c", { "gnu++26", "gnu++2c" } },
        { "gnu23", { "gnu2x" }, "gnu2x", { "gnu23", "gnu2x" } },
        { "c++17", {}, "c++17", {} },
        { "c++2b", {}, "c++2b", {} },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.standard);
        std::vector<std::string> asked;
        std::string accepted = LanguageStandards::Accepted("cc", c.standard, [&](std::string const &executable, std::string const &standard) {
            EXPECT_EQ("cc", executable);
            asked.push_back(standard);
            return c.taken.count(standard) != 0;
        });
        EXPECT_EQ(c.expected, accepted);
        EXPECT_EQ(c.asked, asked);
    }
}

TEST(LanguageStandards, AProgramThatCannotStartTakesNothing)
{
    EXPECT_FALSE(LanguageStandards::AskCompiler("/nonexistent/zendrel-no-compiler", "c++23"));
}
