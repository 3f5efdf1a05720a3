/*
 * Checks the makefile reader and writer against each other and against fixed texts. Tables of
 * valid and invalid texts pin what the reader accepts and how it decodes escapes, dollars, colons
 * and comments. Two tests fix the exact text written, and the last one feeds the writer's text to
 * the reader. Rules are flattened into a small struct that gtest can compare and print.
 */
#include <gtest/gtest.h>
#include <dependency/MakefileDependencyInfo.h>

using dependency::DependencyInfo;
using dependency::MakefileDependencyInfo;

namespace {

struct Rule {
    std::string output;
    std::vector<std::string> inputs;
};

std::vector<Rule>
Rules(MakefileDependencyInfo const &info)
{
    std::vector<Rule> rules;
    for (DependencyInfo const &rule : info.dependencyInfo()) {
        /* Every rule read has exactly one output. */
        EXPECT_EQ(1u, rule.outputs().size());
        // The check above does not stop the test, so an empty list must not reach front().
        rules.push_back({ rule.outputs().empty() ? "" : rule.outputs().front(), rule.inputs() });
    }
    return rules;
}

// Stands in the same namespace as Rule so that comparing two vectors of rules finds it by
// argument-dependent lookup; the same goes for the output operator below.
bool
operator==(Rule const &a, Rule const &b)
{
    return a.output == b.output && a.inputs == b.inputs;
}

std::ostream &
operator<<(std::ostream &os, Rule const &rule)
{
    os << "'" << rule.output << "':";
    for (std::string const &input : rule.inputs) {
        os << " '" << input << "'";
    }
    return os;
}

}

TEST(MakefileDependencyInfo, ReadsValidTexts)
{
    struct Case {
        char const *text;
        std::vector<Rule> rules;
    };
    // Blanks in a target are dropped rather than splitting it, so "a.o b.o" reads as the single
    // output "a.ob.o". Dollars pair up from the left: in "g$$$h" the first two become one and the
    // third stays, giving "g$$h". An escaped line feed ends a word among the prerequisites and
    // takes its backslash along, but in a target the backslash stays and the name goes on. Inside
    // a comment it carries the comment over to the next line.
    Case const cases[] = {
        { "", {} },
        { "\n\n", {} },
        { "a.o: a.c a.h\n", { { "a.o", { "a.c", "a.h" } } } },
        { "a.o: a.c \\\n  a.h", { { "a.o", { "a.c", "a.h" } } } },
        { "a.o:a.c", { { "a.o", { "a.c" } } } },
        { "a.o:", { { "a.o", {} } } },
        { "a.o b.o: c", { { "a.ob.o", { "c" } } } },
        { "a.o: c\\ d.c", { { "a.o", { "c d.c" } } } },
        { "a.o: c\\#d", { { "a.o", { "c#d" } } } },
        { "a.o: c\\%d", { { "a.o", { "c%d" } } } },
        { "a.o: c\\:d e\\$f", { { "a.o", { "c\\:d", "e\\$f" } } } },
        /* Compilers write a path's "$" as "$$". */
        { "a$$b.o: c$$d e$f g$$$h $$$$", { { "a$b.o", { "c$d", "e$f", "g$$h", "$$" } } } },
        { "$$a: b # $$\n", { { "$a", { "b" } } } },
        { "a.o: c # note\n", { { "a.o", { "c" } } } },
        { "a.o: c#note", { { "a.o", { "c" } } } },
        { "a.o: c # note \\\n still note\nb.o: d", { { "a.o", { "c" } }, { "b.o", { "d" } } } },
        { "# note\nb.o: d\n", { { "b.o", { "d" } } } },
        { "a: b\r\n", { { "a", { "b" } } } },
        { "a: b\tc\v\fd", { { "a", { "b", "c", "d" } } } },
        { "a: b\n\nc: d e\n", { { "a", { "b" } }, { "c", { "d", "e" } } } },
        { "  a : b", { { "a", { "b" } } } },
        { "a\\ b.o: c", { { "a b.o", { "c" } } } },
        { "a\\\nb: c", { { "a\\b", { "c" } } } },
        /* A doubled backslash does not cancel: the blank after it is escaped. */
        { "a: c\\\\ d", { { "a", { "c\\ d" } } } },
        { "a: \\\n", { { "a", {} } } },
        { "a: \xc3\xa9\xff", { { "a", { "\xc3\xa9\xff" } } } },
        /* Paths hold "%" and, after the rule's colon, ":" as they stand. */
        { "a.o: x%y %", { { "a.o", { "x%y", "%" } } } },
        { "%: x", { { "%", { "x" } } } },
        { "a%b: c", { { "a%b", { "c" } } } },
        { "a: C:x b:c:d :e", { { "a", { "C:x", "b:c:d", ":e" } } } },
    };
    for (Case const &c : cases) {
        // PrintToString shows line feeds and tabs as escapes, which keeps the trace on one line.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        ext::optional<MakefileDependencyInfo> info = MakefileDependencyInfo::Deserialize(c.text);
        ASSERT_TRUE(info);
        EXPECT_EQ(c.rules, Rules(*info));
    }
}

TEST(MakefileDependencyInfo, RefusesInvalidTexts)
{
    // A target must reach its colon before a line feed, a "#" or the end of the text, and a line
    // cannot start with a colon. After the rule's colon, another one is refused when a blank, a
    // line feed or the end follows it. An error in a later line refuses the whole text: "a: b\nc"
    // does not yield its good first rule.
    for (char const *text : { "a.o\n", "a.o", ": x", "a: b: c", "a: b:", "a: b:\n", "a: b:\tc", "a: :",
                              "a.o # note\nb.o: d\n", "a: b\nc", "a: b\n:c" }) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_FALSE(MakefileDependencyInfo::Deserialize(text));
    }
}

TEST(MakefileDependencyInfo, WritesRulesSeparatedByOneEmptyLine)
{
    MakefileDependencyInfo info;
    info.dependencyInfo().push_back(DependencyInfo({ "a.c", "a.h" }, { "a.o" }));
    info.dependencyInfo().push_back(DependencyInfo({}, { "b.o", "c.o" }));
    info.dependencyInfo().push_back(DependencyInfo({ "x" }, {}));
    // Each input gets a continued line of its own, a rule without inputs ends at its colon, and
    // nothing follows the last rule. A rule without outputs starts with the colon, a form the
    // reader refuses.
    EXPECT_EQ("a.o: \\\n  a.c \\\n  a.h\n\nb.o c.o:\n\n: \\\n  x", info.serialize());
}

TEST(MakefileDependencyInfo, EscapesPathsItWrites)
{
    MakefileDependencyInfo info;
    info.dependencyInfo().push_back(DependencyInfo({ "/a b/c#d", "/e$f" }, { "out put" }));
    // Blanks and "#" take a backslash, while "$" is doubled.
    EXPECT_EQ("out\\ put: \\\n  /a\\ b/c\\#d \\\n  /e$$f", info.serialize());
}

TEST(MakefileDependencyInfo, ReadsBackWhatItWrites)
{
    MakefileDependencyInfo info;
    // Each rule here has one output, as the reader would run several together into one name.
    info.dependencyInfo().push_back(DependencyInfo({ "/src/a.c", "/src/with space.h", "/src/hash#.h", "/src/$cost.h" }, { "/obj/$a.o" }));
    info.dependencyInfo().push_back(DependencyInfo({ "/src/b.c" }, { "/obj/b.o" }));
    // ":" and "%" are written without an escape; "/src/c:d.h" reads back whole because its colon
    // does not end the word.
    info.dependencyInfo().push_back(DependencyInfo({ "/src/c:d.h", "/src/50%.h", "%" }, { "/obj/c%.o" }));

    ext::optional<MakefileDependencyInfo> read = MakefileDependencyInfo::Deserialize(info.serialize());
    ASSERT_TRUE(read);
    std::vector<Rule> expected = {
        { "/obj/$a.o", { "/src/a.c", "/src/with space.h", "/src/hash#.h", "/src/$cost.h" } },
        { "/obj/b.o", { "/src/b.c" } },
        { "/obj/c%.o", { "/src/c:d.h", "/src/50%.h", "%" } },
    };
    EXPECT_EQ(expected, Rules(*read));
}
