/*
 * Checks that equal texts are stored once, by comparing addresses as well as contents.
 */
#include <pbxproj/SharedText.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using pbxproj::SharedText;

TEST(PbxprojSharedText, EqualTextsShareOneCopyFromAnyThread)
{
    SharedText empty;
    EXPECT_EQ(empty.get(), "");

    /* Texts set from several threads at once: equal ones end up at one
     * address, others apart, and none is lost. */
    std::vector<std::string> const texts = { "<group>", "sourcecode.c.objc", "SOURCE_ROOT", "sourcecode.c.h" };
    // Four lists of 200 entries, so each text is set 50 times per thread.
    std::vector<std::vector<SharedText>> made(4, std::vector<SharedText>(texts.size() * 50));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < made.size(); ++t) {
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < made[t].size(); ++i) {
                made[t][i].set(texts[i % texts.size()]);
            }
        });
    }
    // The lists are read only after the join, so the checks need no lock.
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (auto const &list : made) {
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].get(), texts[i % texts.size()]);
            EXPECT_EQ(&list[i].get(), &made[0][i % texts.size()].get());
        }
    }
    EXPECT_NE(&made[0][0].get(), &made[0][1].get());

    SharedText again;
    // Joined at run time, so the shared address must come from comparing contents.
    again.set(std::string("sourcecode.c.") + "objc");
    EXPECT_EQ(&again.get(), &made[0][1].get());
    // Setting an empty text leads back to the address a default object gives.
    again.set("");
    EXPECT_EQ(&again.get(), &empty.get());
}
