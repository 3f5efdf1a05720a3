/*
 * Runs the ASCII property list reader and writer over real project and strings files from a corpus
 * directory. Files go through Fmt<Any>, so detection of the format is tested along with parsing.
 * CheckReadsAndRoundTrips does the common work, and the tests then look at the content of the
 * parsed trees. ZENDREL_REQUIRE_CORPUS comes first in each test, before any corpus path is used.
 */
#include <gtest/gtest.h>

#include <testsupport/Paths.h>

#include "ASCIITestSupport.h"

namespace {

// Identify gives null for content it does not recognise, so that is tested before the type is
// read.
bool IsASCIIText(std::vector<uint8_t> const &contents)
{
    auto format = Fmt<Any>::Identify(contents);
    return format != nullptr && format->type() == Any::Type::ASCII;
}

/* Read through Format<Any>, write back as ASCII, read again: the same tree. */
void CheckReadsAndRoundTrips(std::string const &path, std::vector<uint8_t> const &contents)
{
    // The format found here is passed to both reads and to the write. Trees are compared instead
    // of bytes, so the writer is free to lay out the text differently from the source file. A
    // failed ASSERT leaves only this helper, not the test that called it.
    auto format = Fmt<Any>::Identify(contents);
    ASSERT_NE(nullptr, format);
    ASSERT_EQ(Any::Type::ASCII, format->type());
    auto result = Fmt<Any>::Deserialize(contents, *format);
    ASSERT_NE(nullptr, result.first) << result.second;
    EXPECT_EQ("", result.second);

    auto written = Fmt<Any>::Serialize(result.first.get(), *format);
    ASSERT_NE(nullptr, written.first) << written.second;
    auto again = Fmt<Any>::Deserialize(*written.first, *format);
    ASSERT_NE(nullptr, again.first) << again.second;
    EXPECT_TRUE(result.first->equals(again.first.get()));
}

}

TEST(CorpusASCII, ProjectFiles)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string corpus = testsupport::CorpusDir();
    // Counts the files that were really checked. The minimum of 20 at the end keeps the test from
    // passing when the directories are empty or the filter skips everything.
    size_t read = 0;
    for (char const *kind : { "/pbxproj", "/workspace" }) {
        for (std::string const &path : testsupport::FilesBelow(corpus + kind, { "project.pbxproj" })) {
            SCOPED_TRACE(path);
            std::vector<uint8_t> contents = ReadFile(path);
            if (!IsASCIIText(contents) || path.find("ProjectInMergeConflict") != std::string::npos) {
                continue; /* XML projects are read by the XML tests; the conflict below. */
            }
            CheckReadsAndRoundTrips(path, contents);
            ++read;

            /* The root of a project file is a dictionary with the objects table. */
            auto format = Fmt<Any>::Identify(contents);
            auto root = Fmt<Any>::Deserialize(contents, *format);
            // The dictionary pointer refers into the tree that root owns, so root has to stay
            // alive while it is used.
            auto dictionary = CastTo<Dictionary>(root.first.get());
            ASSERT_NE(nullptr, dictionary);
            EXPECT_NE(nullptr, dictionary->value<Dictionary>("objects"));
            EXPECT_NE(nullptr, dictionary->value<String>("rootObject"));
        }
    }
    EXPECT_GE(read, 20u);
}

TEST(CorpusASCII, MergeConflictProjectFails)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string path = testsupport::CorpusDir() + "/pbxproj/CocoaPods-Xcodeproj/Sample Project/ProjectInMergeConflict/ProjectInMergeConflict.xcodeproj/project.pbxproj";
    std::vector<uint8_t> contents = ReadFile(path);
    ASSERT_FALSE(contents.empty());
    auto format = Fmt<Any>::Identify(contents);
    // The conflicted file must still be recognised. The failure is expected from Deserialize, with
    // the line of the conflict marker in its message.
    ASSERT_NE(nullptr, format);
    auto result = Fmt<Any>::Deserialize(contents, *format);
    EXPECT_EQ(nullptr, result.first);
    EXPECT_EQ("line 10: unresolved merge conflict marker", result.second);
}

TEST(CorpusASCII, StringsFiles)
{
    ZENDREL_REQUIRE_CORPUS();
    auto paths = testsupport::FilesBelow(testsupport::CorpusDir() + "/strings", { ".strings" });
    // Without this check an empty list would skip the loop and the test would pass without reading
    // a file.
    ASSERT_FALSE(paths.empty());
    for (std::string const &path : paths) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> contents = ReadFile(path);
        CheckReadsAndRoundTrips(path, contents);

        auto format = Fmt<Any>::Identify(contents);
        // Strings files are parsed by the same ASCII reader, and the identified format has to
        // record that it is the strings variant.
        EXPECT_TRUE(format->ascii()->strings());
        auto root = Fmt<Any>::Deserialize(contents, *format);
        auto dictionary = CastTo<Dictionary>(root.first.get());
        ASSERT_NE(nullptr, dictionary);
        EXPECT_FALSE(dictionary->empty());
        // Looks up each key again by name and asks for a String, so an entry that cannot be found
        // or has another type fails.
        for (size_t i = 0; i < dictionary->count(); ++i) {
            EXPECT_NE(nullptr, dictionary->value<String>(i == 0 ? dictionary->key(0) : dictionary->key(i)));
        }
    }
}

/* Two of the strings files are UTF-16 with a byte-order mark. */
TEST(CorpusASCII, UTF16StringsFile)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string path = testsupport::CorpusDir() + "/strings/Sparkle@9f3d4fb/ca.lproj/Sparkle.strings";
    std::vector<uint8_t> contents = ReadFile(path);
    auto format = Fmt<Any>::Identify(contents);
    ASSERT_NE(nullptr, format);
    // ascii() is checked for null here because the next line reads the encoding through it.
    ASSERT_NE(nullptr, format->ascii());
    EXPECT_EQ(Encoding::UTF16LE, format->ascii()->encoding());
    auto root = Fmt<Any>::Deserialize(contents, *format);
    ASSERT_NE(nullptr, root.first) << root.second;
    auto dictionary = CastTo<Dictionary>(root.first.get());
    ASSERT_NE(nullptr, dictionary);
    // A lower bound on the entries shows that the UTF-16 text was decoded into real content and
    // not into an empty or nearly empty dictionary.
    EXPECT_GT(dictionary->count(), 10u);
}
