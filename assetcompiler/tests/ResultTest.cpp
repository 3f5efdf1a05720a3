/*
 * Checks how Result turns messages into dictionaries and text, and when it counts as failed.
 * Normal entries may carry a file and a reason; document entries name a catalog, affected items
 * and a type. Single entries are laid out by static functions, and write gathers the stored ones
 * into an Output under one key for each kind and severity in use.
 */
#include <acdriver/Output.h>
#include <acdriver/Result.h>

#include <plist/Scalars.h>

#include <gtest/gtest.h>

using acdriver::Output;
using acdriver::Result;

TEST(Result, NormalEntryLayouts)
{
    struct Case {
        char const *name;
        Result::NormalEntry entry;
        std::vector<std::string> keys;
        std::string text;
    };
    // The text is file, severity and message, with the reason on a second line indented by four
    // spaces. Without a file the text starts with the colon. The last row shows that the file
    // appears in the text but gets no key in the dictionary. No row ends in a newline; that is
    // added when entries are joined.
    Case const cases[] = {
        {"reason, no file", {Result::Severity::Error, "unknown argument --x", std::string("unknown option"), ext::nullopt},
            {"description", "failure-reason"}, ": error: unknown argument --x\n    Failure Reason: unknown option"},
        {"file, no reason", {Result::Severity::Error, "unable to load asset catalog", ext::nullopt, std::string("A.xcassets")},
            {"description"}, "A.xcassets: error: unable to load asset catalog"},
        {"warning", {Result::Severity::Warning, "platform not supported", ext::nullopt, ext::nullopt},
            {"description"}, ": warning: platform not supported"},
        {"notice", {Result::Severity::Notice, "m", std::string("r"), std::string("f")},
            {"description", "failure-reason"}, "f: notice: m\n    Failure Reason: r"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<plist::Dictionary> value = Result::NormalEntryValue(c.entry);
        std::vector<std::string> keys;
        // Keys are collected by index, so their order is compared as well as their names.
        for (size_t i = 0; i < value->count(); ++i) {
            keys.emplace_back(value->key(i));
        }
        EXPECT_EQ(c.keys, keys);
        EXPECT_EQ(c.entry.message, value->value<plist::String>("description")->value());
        EXPECT_EQ(c.text, Result::NormalEntryText(c.entry));
    }
}

TEST(Result, DocumentEntryLayout)
{
    // The type appears only in the dictionary and the severity only in the text.
    Result::DocumentEntry entry = {Result::Severity::Warning, "C", {"I"}, "Not Implemented", "M"};
    EXPECT_EQ("C:I: warning: M", Result::DocumentEntryText(entry));

    std::unique_ptr<plist::Dictionary> value = Result::DocumentEntryValue(entry);
    ASSERT_EQ(4u, value->count());
    EXPECT_EQ("catalog", value->key(0));
    EXPECT_EQ("affected-items", value->key(1));
    EXPECT_EQ("type", value->key(2));
    EXPECT_EQ("message", value->key(3));
    EXPECT_EQ("Not Implemented", value->value<plist::String>("type")->value());
    EXPECT_EQ(1u, value->value<plist::Array>("affected-items")->count());

    Result::DocumentEntry noItems = {Result::Severity::Error, "C", {}, "T", "M"};
    // Without affected items the item and its colon are left out, giving "C: error: M".
    EXPECT_EQ("C: error: M", Result::DocumentEntryText(noItems));
}

TEST(Result, SuccessAndWrittenKeys)
{
    Result result;
    Output output;
    EXPECT_TRUE(result.success());
    // Writing an empty result adds no keys, so the same Output can be used again for the full
    // check below.
    result.write(&output);
    EXPECT_TRUE(output.document()->empty());

    // Notices and warnings of either kind leave the result successful.
    result.document(Result::Severity::Notice, "C", {"I"}, "T", "n");
    result.normal(Result::Severity::Warning, "w1");
    result.normal(Result::Severity::Warning, "w2");
    EXPECT_TRUE(result.success());
    // A severity without entries gives a null array and an empty optional, not an empty array or
    // an empty string.
    EXPECT_FALSE(result.normalArray(Result::Severity::Error));
    EXPECT_FALSE(result.normalText(Result::Severity::Error));

    result.document(Result::Severity::Error, "C", {"I"}, "Invalid Content", "bad");
    result.normal(Result::Severity::Error, "e");
    EXPECT_FALSE(result.success());

    result.write(&output);
    std::vector<std::string> keys;
    for (size_t i = 0; i < output.document()->count(); ++i) {
        keys.emplace_back(output.document()->key(i));
    }
    // The order is fixed by write, not by the calls: normal entries come before document ones, and
    // errors before warnings and notices. The document notice was added first but is written last.
    // Unused combinations, such as document warnings, get no key.
    EXPECT_EQ((std::vector<std::string>{
                  "com.apple.actool.errors",
                  "com.apple.actool.warnings",
                  "com.apple.actool.document.errors",
                  "com.apple.actool.document.notices",
              }),
        keys);
    EXPECT_EQ(": warning: w1\n: warning: w2\n", output.texts().at("com.apple.actool.warnings"));
    EXPECT_EQ(2u, output.document()->value<plist::Array>("com.apple.actool.warnings")->count());
}

TEST(Result, DocumentErrorAloneFails)
{
    Result result;
    // No normal error is present, so this shows that success() also looks at the document entries.
    result.document(Result::Severity::Error, "C", {}, "T", "M");
    EXPECT_FALSE(result.success());
}
