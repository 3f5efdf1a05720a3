#include "BuildFolderLock.h"

#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

        /* A process started below the holder runs under its lock; the holder itself does not. */
        EXPECT_FALSE(BuildFolderLock::HeldByAncestor(temporary.path()));
        pid_t child = ::fork();
        if (child == 0) {
            ::_exit(BuildFolderLock::HeldByAncestor(temporary.path()) ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        int status = -1;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    /* Dropped with its holder. */
    BuildFolderLock third;
    EXPECT_EQ(BuildFolderLock::Result::Held, third.acquire(temporary.path()));

    BuildFolderLock missing;
    EXPECT_EQ(BuildFolderLock::Result::Unavailable, missing.acquire(temporary.path() + "/missing"));
}
