/*
 * Exercises the text form of script mark lists and the lookup of marks by path. Three tests build
 * a text with SerializeScriptMarks and read it back, cut it or add to it; the last hands
 * ready-made marks to MarksCovering and compares the names returned, in list order.
 */
#include <gtest/gtest.h>
#include <dependency/ScriptMarkList.h>

using dependency::IsWholeScriptMarkList;
using dependency::MarksCovering;
using dependency::ParseScriptMarks;
using dependency::ScriptMark;
using dependency::SerializeScriptMarks;

TEST(ScriptMarkList, ReadsBackWhatItWrites)
{
    // An output holding a line feed and a mark without outputs must both survive the round trip.
    std::vector<ScriptMark> marks = {
        { "/t/.ninja-script-ran-1", { "/b/inc/v.h", "/b/line\nfeed" } },
        { "/t/.ninja-script-ran-2", {} },
        { "/t/.ninja-script-ran-3", { "/b/gen" } },
    };
    EXPECT_EQ(marks, ParseScriptMarks(SerializeScriptMarks(marks)));
    EXPECT_TRUE(ParseScriptMarks(std::string()).empty());
}

TEST(ScriptMarkList, LeavesOutAnEntryCutShort)
{
    // The explicit length keeps the bytes after the NUL inside the literal. The text stops right
    // after "/b", so the second entry is unfinished and only "/m1" comes back.
    std::string text = SerializeScriptMarks({ { "/m1", { "/a" } } }) + std::string("/m2\0/b", 6);
    EXPECT_EQ((std::vector<ScriptMark>{ { "/m1", { "/a" } } }), ParseScriptMarks(text));
}

/* A list cut anywhere short of its end is told from a whole one. */
TEST(ScriptMarkList, TellsAWholeListFromOneCutShort)
{
    std::string text = SerializeScriptMarks({ { "/m1", { "/a", "/b" } }, { "/m2", {} } });
    EXPECT_TRUE(IsWholeScriptMarkList(text));
    EXPECT_TRUE(IsWholeScriptMarkList(std::string()));
    // A cut exactly after the first entry leaves a shorter but valid list, so that one size must
    // be accepted.
    for (size_t size = 1; size < text.size(); ++size) {
        EXPECT_EQ(size == SerializeScriptMarks({ { "/m1", { "/a", "/b" } } }).size(), IsWholeScriptMarkList(text.substr(0, size))) << size;
    }
    EXPECT_FALSE(IsWholeScriptMarkList(text + "/m3"));
    EXPECT_FALSE(IsWholeScriptMarkList(std::string(1, '\0') + text));
}

TEST(ScriptMarkList, CoversAnOutputAndWhatLiesBelowIt)
{
    std::vector<ScriptMark> marks = {
        { "/m/header", { "/b/inc/v.h" } },
        { "/m/folder", { "/b/gen", "/b/other.txt" } },
        { "/m/root", { "/" } },
    };
    struct Case {
        std::string path;
        std::vector<std::string> covering;
    };
    std::vector<Case> cases = {
        { "/b/inc/v.h", { "/m/header", "/m/root" } },
        { "/b/gen", { "/m/folder", "/m/root" } },
        { "/b/gen/deep/x.txt", { "/m/folder", "/m/root" } },
        /* A sibling that only begins with an output's name. */
        { "/b/generated/x.txt", { "/m/root" } },
        { "/b/inc/v.hpp", { "/m/root" } },
        /* A folder above an output is not the output. */
        { "/b", { "/m/root" } },
    };
    for (Case const &test : cases) {
        EXPECT_EQ(test.covering, MarksCovering(marks, test.path)) << test.path;
    }
}
