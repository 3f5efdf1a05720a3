#include "HeldErrors.h"
#include "PlanningTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using xcexecution::HeldErrors;

/* What is written while held, by the process or a program it starts, is
 * returned instead of shown; what comes after goes out as ever. */
TEST(HeldErrors, HoldsBackUntilReleased)
{
    std::string held;
    std::string shown = plantest::Stderr([&] {
        HeldErrors errors;
        fputs("warning: planned\n", stderr);
        EXPECT_EQ(0, system("echo 'from a program' >&2"));
        held = errors.release();
        fputs("after\n", stderr);
        EXPECT_EQ("", errors.release());
    });
    EXPECT_EQ("warning: planned\nfrom a program\n", held);
    EXPECT_EQ("after\n", shown);
}

/* Never released, the text still goes out once. */
TEST(HeldErrors, ShowsWhatWasNeverReleased)
{
    std::string shown = plantest::Stderr([&] {
        {
            HeldErrors errors;
            fputs("error: lost?\n", stderr);
        }
        fputs("next\n", stderr);
    });
    EXPECT_EQ("error: lost?\nnext\n", shown);
}
