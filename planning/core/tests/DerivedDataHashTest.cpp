/*
 * Pins the folder name derived from a project path: the base name without its extension, a dash
 * and 28 letters made from a digest. The letter encoding is also tested directly on a 16-byte
 * digest, whose two halves give 14 letters each.
 */
#include <pbxbuild/DerivedDataHash.h>

#include "../src/DerivedDataLetters.h"

#include <gtest/gtest.h>

#include <algorithm>

using pbxbuild::DerivedDataHash;

TEST(DerivedDataHash, KnownPathsAndTheirNames)
{
    DerivedDataHash abc = DerivedDataHash::Create("abc");
    EXPECT_EQ("abc", abc.name());
    EXPECT_EQ("eetegmbxdqpelkggawdpmppkuskg", abc.hash());
    EXPECT_EQ("abc-eetegmbxdqpelkggawdpmppkuskg", abc.derivedDataHash());

    DerivedDataHash app = DerivedDataHash::Create("/src/App.xcworkspace");
    EXPECT_EQ("App", app.name());
    ASSERT_EQ(28u, app.hash().size());
    for (size_t i = 0; i < app.hash().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(app.hash()[i] >= 'a' && app.hash()[i] <= 'z');
    }
    /* 26^14 exceeds 2^64, so each half starts with one of a to h. */
    EXPECT_LE(app.hash()[0], 'h');
    EXPECT_LE(app.hash()[14], 'h');
}

TEST(DerivedDataHash, PathIsHashedAsWritten)
{
    // The trailing slash is not removed before hashing, so two spellings of one folder give
    // different hashes.
    EXPECT_NE(DerivedDataHash::Create("/p/App.xcodeproj").hash(), DerivedDataHash::Create("/p/App.xcodeproj/").hash());
    EXPECT_EQ(DerivedDataHash::Create("/p/App.xcodeproj").hash(), DerivedDataHash::Create("/p/App.xcodeproj").hash());
}

TEST(DerivedDataHash, OverrideSettingsKeepTheirReference)
{
    std::vector<pbxsetting::Setting> settings = DerivedDataHash::Create("abc").overrideSettings();
    ASSERT_EQ(2u, settings.size());
    EXPECT_EQ("SYMROOT", settings[0].name());
    // The raw value still holds the variable reference, which is left for later evaluation.
    EXPECT_EQ("$(DERIVED_DATA_DIR)/abc-eetegmbxdqpelkggawdpmppkuskg/Build/Products", settings[0].value().raw());
    EXPECT_EQ("OBJROOT", settings[1].name());
    EXPECT_EQ("$(DERIVED_DATA_DIR)/abc-eetegmbxdqpelkggawdpmppkuskg/Build/Intermediates", settings[1].value().raw());
}

TEST(DerivedDataHash, LettersOfExtremeDigestHalves)
{
    uint8_t digest[16];
    std::fill(digest, digest + 8, 0x00);
    std::fill(digest + 8, digest + 16, 0xFF);
    EXPECT_EQ("aaaaaaaaaaaaaa" "hlhxczmxsyumqp", pbxbuild::DerivedDataLetters(digest));
    // Swapping the fill swaps the letter groups, which shows that the halves are encoded
    // independently and in order.
    std::fill(digest, digest + 8, 0xFF);
    std::fill(digest + 8, digest + 16, 0x00);
    EXPECT_EQ("hlhxczmxsyumqp" "aaaaaaaaaaaaaa", pbxbuild::DerivedDataLetters(digest));
}
