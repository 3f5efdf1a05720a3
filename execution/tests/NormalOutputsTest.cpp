/*
 * Checks that NormalOutputs rewrites each path to one normal form, by its text alone, and drops
 * later paths whose form has already been seen.
 */
#include "NormalOutputs.h"

#include <gtest/gtest.h>

TEST(NormalOutputs, EachFileOnceInNormalFormFirstOrderKept)
{
    struct Case {
        char const *label;
        std::vector<std::string> outputs;
        std::vector<std::string> expected;
    };
    std::string const d = "/b/DerivedSources";
    // In the row on order, "/b" and "/a" come first, "/./b" folds into "/b", "/c" is new and "/a/"
    // folds into "/a", which leaves b, a, c. A relative path stays relative, and two empty paths
    // become one empty path instead of vanishing.
    Case const cases[] = {
        { "none", {}, {} },
        { "one", { d + "/g.txt" }, { d + "/g.txt" } },
        { "as written, twice", { d + "/g.txt", d + "/g.txt" }, { d + "/g.txt" } },
        { "with a dot folder", { d + "/g.txt", d + "/./g.txt" }, { d + "/g.txt" } },
        { "dot folder first", { d + "/./g.txt", d + "/g.txt" }, { d + "/g.txt" } },
        { "doubled slash", { d + "//g.txt", d + "/g.txt" }, { d + "/g.txt" } },
        { "folder and its trailing slash", { d + "/gen/", d + "/gen" }, { d + "/gen" } },
        { "parent folded", { d + "/x/../g.txt", d + "/g.txt" }, { d + "/g.txt" } },
        { "order of first mention", { d + "/b", d + "/a", d + "/./b", d + "/c", d + "/a/" }, { d + "/b", d + "/a", d + "/c" } },
        { "a file and its folder stay two", { d + "/gen", d + "/gen/g.txt" }, { d + "/gen", d + "/gen/g.txt" } },
        { "names differing in case stay two", { d + "/G.txt", d + "/g.txt" }, { d + "/G.txt", d + "/g.txt" } },
        { "relative", { "out/g.txt", "./out/g.txt" }, { "out/g.txt" } },
        { "empty", { "", "" }, { "" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.expected, xcexecution::NormalOutputs(c.outputs));
    }
}
