/*
 * The strings files and property lists of the shared corpus, written by
 * other people, through builtin-copyStrings and builtin-copyPlist: every
 * output must read back to the tree of its input, or to what the library
 * itself makes of that tree in the output format where the format cannot
 * hold every value (unique ids, numbers in ASCII property lists).
 */

#include "PlistFiles.h"
#include "ProgramFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <sys/stat.h>

using builtintest::Parse;
using builtintest::ReadFile;
using builtintest::RunBuiltin;
using builtintest::Serialize;
using builtintest::TreesEqual;
using plist::Format::Any;

namespace {

struct OutputFormat {
    std::vector<std::string> options;
    Any format;
};

/// Runs one conversion of `input` and checks the output against the tree.
void CheckConversion(std::string const &program, OutputFormat const &output, std::string const &input, plist::Object const *tree, std::string const &folder)
{
    std::vector<std::string> arguments = output.options;
    arguments.insert(arguments.end(), { "--outdir", folder, "--", input });
    testsupport::ProgramResult result = RunBuiltin(program, arguments);

    std::string written = Serialize(tree, output.format);
    if (written.empty()) {
        /* The format cannot hold this tree: the tool must say so. */
        EXPECT_EQ(1, result.status);
        EXPECT_EQ(0u, result.err.rfind("error: " + input + ": ", 0)) << result.err;
        return;
    }
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);

    std::unique_ptr<plist::Object> roundTrip = Parse(written);
    ext::optional<std::string> bytes = ReadFile(folder + "/" + input.substr(input.rfind('/') + 1));
    ASSERT_TRUE(bytes);
    std::unique_ptr<Any> format;
    std::unique_ptr<plist::Object> back = Parse(*bytes, &format);
    ASSERT_NE(nullptr, format);
    EXPECT_EQ(output.format.type(), format->type());
    if (roundTrip != nullptr && roundTrip->equals(tree)) {
        EXPECT_TRUE(TreesEqual(tree, back.get()));
    } else {
        EXPECT_TRUE(TreesEqual(roundTrip.get(), back.get()));
    }
}

/// Checks every corpus file through `program` in each output format.
void CheckCorpusFiles(std::string const &program, std::vector<std::string> const &files, std::vector<OutputFormat> const &outputs, std::vector<std::string> const &readOptions)
{
    testsupport::TemporaryDirectory temporary;
    ASSERT_FALSE(temporary.path().empty());
    ASSERT_FALSE(files.empty());

    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        ext::optional<std::string> bytes = ReadFile(file);
        ASSERT_TRUE(bytes);
        std::unique_ptr<plist::Object> tree = Parse(*bytes);
        if (tree == nullptr) {
            /* Broken on purpose (a merge conflict, say): one error line and status 1. */
            std::vector<std::string> arguments = readOptions;
            arguments.insert(arguments.end(), { "--outdir", temporary.path(), file });
            testsupport::ProgramResult result = RunBuiltin(program, arguments);
            EXPECT_EQ(1, result.status);
            EXPECT_EQ(0u, result.err.find("error: ")) << result.err;
            EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
            continue;
        }
        for (OutputFormat const &output : outputs) {
            SCOPED_TRACE(output.options.empty() ? std::string("default") : output.options.back());
            CheckConversion(program, output, file, tree.get(), temporary.path());
        }
    }
}

}

TEST(BuiltinCorpus, StringsFilesThroughCopyStrings)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> files = testsupport::FilesBelow(testsupport::CorpusDir(), { ".strings", ".stringsdict" });
    std::vector<OutputFormat> outputs = {
        { { "--validate" }, builtintest::StringsFormat(plist::Format::Encoding::UTF16LE) },
        { { "--validate", "--outputencoding", "utf-8" }, builtintest::StringsFormat(plist::Format::Encoding::UTF8) },
        { { "--validate", "--outputencoding", "binary" }, builtintest::BinaryFormat() },
    };
    CheckCorpusFiles("builtin-copyStrings", files, outputs, { "--validate" });
}

TEST(BuiltinCorpus, PropertyListsThroughCopyPlist)
{
    ZENDREL_REQUIRE_CORPUS();
    std::set<std::string> unique;
    for (std::string const &file : testsupport::FilesBelow(testsupport::CorpusDir() + "/bplist", {})) {
        unique.insert(file);
    }
    for (std::string const &file : testsupport::FilesBelow(testsupport::CorpusDir(), { ".plist", ".pbxproj" })) {
        unique.insert(file);
    }
    std::vector<std::string> files(unique.begin(), unique.end());
    std::vector<OutputFormat> outputs = {
        { { "--convert", "xml1" }, builtintest::XMLFormat() },
        { { "--convert", "binary1" }, builtintest::BinaryFormat() },
        { { "--convert", "ascii1" }, builtintest::ASCIIFormat() },
    };
    CheckCorpusFiles("builtin-copyPlist", files, outputs, { "--validate" });
}
