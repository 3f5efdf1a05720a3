#include "BuildFolderLock.h"

#include <testsupport/Paths.h>

#include <gtest/gtest.h>

using xcexecution::BuildFolderLock;

TEST(BuildFolderLock, OneHolderAtATime)
{
    testsupport::TemporaryDirectory temporary;
    {
        BuildFolderLock first;
        ASSERT_EQ(BuildFolderLock::Result::Held, first.acquire(temporary.path()));
        /* Another holder, even in the same process, is refused while the first holds it. */
        BuildFolderLock second;
        EXPECT_EQ(BuildFolderLock::Result::Busy, second.acquire(temporary.path()));
    }
    /* Dropped with its holder. */
    BuildFolderLock third;
    EXPECT_EQ(BuildFolderLock::Result::Held, third.acquire(temporary.path()));

    BuildFolderLock missing;
    EXPECT_EQ(BuildFolderLock::Result::Unavailable, missing.acquire(temporary.path() + "/missing"));
}
