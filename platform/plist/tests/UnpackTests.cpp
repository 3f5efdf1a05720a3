/*
 * Tests Keys::Unpack, which reads entries of one plist Dictionary, collects a message for each
 * value of the wrong type, and notes the names it looked up in a caller-owned Keys::Seen set. The
 * tests follow the order a reader needs: construct, read with value, cast or coerce, call
 * complete, then fetch errorText. The flag given to complete decides whether dictionary keys
 * absent from the set count as problems. Because the set lives outside the reader, several readers
 * can share it, while recorded errors stay with the reader that met them.
 */
#include <gtest/gtest.h>

#include <plist/Keys/Unpack.h>

using namespace plist;

namespace {

// Insertion order matters here: the unread-key tests expect Count, Extra and Other reported in
// that sequence. Flag holds text that coerces to a boolean, while Count holds text that does not
// coerce to an integer.
std::unique_ptr<Dictionary> Sample()
{
    auto dictionary = Dictionary::New();
    dictionary->set("Name", String::New("arm64"));
    dictionary->set("List", Array::New());
    dictionary->set("Flag", String::New("YES"));
    dictionary->set("Count", String::New("many"));
    dictionary->set("Extra", Integer::New(1));
    dictionary->set("Other", Boolean::New(false));
    return dictionary;
}

}

// Absence is silent for all three kinds of read: each returns null, none adds the name to the set,
// and complete(false) still succeeds.
TEST(Unpack, MissingKeyIsNeitherAnErrorNorSeen)
{
    auto dictionary = Sample();
    Keys::Seen seen;
    Keys::Unpack unpack("Architecture", dictionary.get(), &seen);
    EXPECT_EQ(nullptr, unpack.cast<String>("Missing"));
    EXPECT_EQ(nullptr, unpack.coerce<Boolean>("Missing"));
    EXPECT_EQ(nullptr, unpack.value("Missing"));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(unpack.complete(false));
    EXPECT_EQ("", unpack.errorText());
}

TEST(Unpack, TypedReads)
{
    auto dictionary = Sample();
    Keys::Seen seen;
    Keys::Unpack unpack("Architecture", dictionary.get(), &seen);

    String const *name = unpack.cast<String>("Name");
    ASSERT_NE(nullptr, name);
    // cast hands back the dictionary's own object, so the pointer is valid only while the
    // dictionary keeps that value.
    EXPECT_EQ(dictionary->value("Name"), name);
    EXPECT_NE(nullptr, unpack.cast<Array>("List"));

    std::unique_ptr<Boolean> flag = unpack.coerce<Boolean>("Flag");
    ASSERT_NE(nullptr, flag);
    EXPECT_TRUE(flag->value());

    std::unique_ptr<Boolean> other = unpack.coerce<Boolean>("Other");
    ASSERT_NE(nullptr, other);
    EXPECT_FALSE(other->value());
    // coerce returns a separate object owned by the caller even when the stored value already has
    // the requested type.
    EXPECT_NE(dictionary->value("Other"), other.get());

    EXPECT_TRUE(unpack.errors().empty());
}

TEST(Unpack, WrongTypeRecordsOneErrorAndCountsAsSeen)
{
    auto dictionary = Sample();
    Keys::Seen seen;
    Keys::Unpack unpack("Architecture", dictionary.get(), &seen);
    EXPECT_EQ(nullptr, unpack.cast<Array>("Name"));
    // Entries in errors() are bare messages; the "warning: " prefix and the newline appear only in
    // errorText().
    EXPECT_EQ((std::vector<std::string>{ "Architecture key Name was type string; expected array" }), unpack.errors());
    // A failed cast still marks the key, so a mistyped key is not reported a second time as
    // unread.
    EXPECT_EQ(1u, seen.count("Name"));

    // Reading the other five keys leaves nothing unread, so the type error alone makes
    // complete(true) fail.
    for (char const *key : { "List", "Flag", "Count", "Extra", "Other" }) {
        unpack.value(key);
    }
    EXPECT_FALSE(unpack.complete(true));
    EXPECT_EQ("warning: Architecture key Name was type string; expected array\n", unpack.errorText());
}

// Errors are kept per read, in call order, without merging by key. The wording also differs:
// coerce says "could not coerce to", cast says "expected".
TEST(Unpack, TwoReadsOfOneKeyGiveTwoErrors)
{
    auto dictionary = Sample();
    Keys::Seen seen;
    Keys::Unpack unpack("Architecture", dictionary.get(), &seen);
    EXPECT_EQ(nullptr, unpack.coerce<Integer>("Count"));
    EXPECT_EQ(nullptr, unpack.cast<Dictionary>("Count"));
    EXPECT_EQ((std::vector<std::string>{
                  "Architecture key Count was type string; could not coerce to integer",
                  "Architecture key Count was type string; expected dictionary",
              }),
        unpack.errors());
    // Recorded errors fail complete even when unread keys are not checked.
    EXPECT_FALSE(unpack.complete(false));
}

TEST(Unpack, NameKeepsItsPunctuation)
{
    auto dictionary = Sample();
    // The set may be null when nobody tracks unread keys; type errors are still recorded.
    Keys::Unpack unpack("Property/Option", dictionary.get(), nullptr);
    unpack.cast<Dictionary>("Extra");
    unpack.complete(false);
    EXPECT_EQ("warning: Property/Option key Extra was type integer; expected dictionary\n", unpack.errorText());
}

TEST(Unpack, UnreadKeysInDictionaryOrder)
{
    auto dictionary = Sample();
    Keys::Seen seen;

    /* A base-class reader reads some keys and does not check. */
    Keys::Unpack base("Specification", dictionary.get(), &seen);
    base.value("Name");
    // List holds an array, so this cast records an error in base and also marks List as seen. That
    // error is why complete(false) fails below.
    base.cast<String>("List");
    EXPECT_FALSE(base.complete(false));

    /* The derived reader shares the set and reports what nobody read. */
    Keys::Unpack derived("Architecture", dictionary.get(), &seen);
    // The shared set now holds Name, List and Flag, which leaves three of the six sample keys.
    derived.coerce<Boolean>("Flag");
    EXPECT_FALSE(derived.complete(true));
    EXPECT_EQ(
        "warning: Architecture key \"Count\" was not read\n"
        "warning: Architecture key \"Extra\" was not read\n"
        "warning: Architecture key \"Other\" was not read\n",
        derived.errorText());
    // Neither the List error from base nor the unread-key warnings show up in this reader's
    // errors().
    EXPECT_TRUE(derived.errors().empty());

    /* Without checking the unread keys are not reported. */
    EXPECT_TRUE(derived.complete(false));
    // The text follows the latest complete call, so the earlier warnings are gone.
    EXPECT_EQ("", derived.errorText());
}

TEST(Unpack, ErrorsComeBeforeUnreadKeys)
{
    auto dictionary = Dictionary::New();
    dictionary->set("A", Integer::New(1));
    dictionary->set("B", Integer::New(2));
    Keys::Seen seen;
    Keys::Unpack unpack("BuildRule", dictionary.get(), &seen);
    // B is the second key, yet its type error is printed ahead of the warning for A, which comes
    // first in the dictionary.
    unpack.cast<String>("B");
    EXPECT_FALSE(unpack.complete(true));
    EXPECT_EQ(
        "warning: BuildRule key B was type integer; expected string\n"
        "warning: BuildRule key \"A\" was not read\n",
        unpack.errorText());
}

TEST(Unpack, NullDictionary)
{
    Keys::Seen seen;
    Keys::Unpack unpack("Object", nullptr, &seen);
    EXPECT_EQ(nullptr, unpack.cast<String>("isa"));
    // With no dictionary there are no keys to leave unread, so even the strict check passes.
    EXPECT_TRUE(unpack.complete(true));
    EXPECT_EQ("", unpack.errorText());
}

TEST(Unpack, LargeDictionaryReportsExactlyTheUnreadKeys)
{
    /* Keys past the first 64 positions are tracked as well. */
    auto dictionary = Dictionary::New();
    for (int i = 0; i < 150; ++i) {
        dictionary->set("K" + std::to_string(i), Integer::New(i));
    }
    Keys::Seen seen;
    Keys::Unpack unpack("Specification", dictionary.get(), &seen);
    for (int i = 0; i < 150; ++i) {
        // The skipped indexes cover both sides of the 64 boundary: 3 lies below it, 64 is the
        // first position past it, and 149 is the last key.
        if (i != 3 && i != 64 && i != 149) {
            unpack.value("K" + std::to_string(i));
        }
    }
    EXPECT_FALSE(unpack.complete(true));
    EXPECT_EQ(
        "warning: Specification key \"K3\" was not read\n"
        "warning: Specification key \"K64\" was not read\n"
        "warning: Specification key \"K149\" was not read\n",
        unpack.errorText());
    EXPECT_EQ(1u, seen.count("K130"));
    EXPECT_EQ(0u, seen.count("K64"));
}

TEST(Unpack, SeenKeysAreNamesWhateverDictionaryTheyCameFrom)
{
    /* One set shared by readers of two dictionaries: a key read from either
     * counts as read in both. */
    auto first = Sample();
    auto second = Dictionary::New();
    second->set("Count", Integer::New(2));
    second->set("Name", String::New("x86_64"));
    second->set("Fresh", Integer::New(3));

    Keys::Seen seen;
    Keys::Unpack one("Architecture", first.get(), &seen);
    for (char const *key : { "Name", "List", "Flag" }) {
        one.value(key);
    }
    Keys::Unpack two("Architecture", second.get(), &seen);
    // The set now holds Name, List, Flag and Count. Of the second dictionary's keys only Fresh is
    // missing, since Name was read from the first.
    two.value("Count");
    EXPECT_TRUE(two.complete(false));
    EXPECT_FALSE(two.complete(true));
    EXPECT_EQ("warning: Architecture key \"Fresh\" was not read\n", two.errorText());

    // Count was read only from the second dictionary but is not reported for the first one either,
    // leaving Extra and Other.
    Keys::Unpack again("Architecture", first.get(), &seen);
    EXPECT_FALSE(again.complete(true));
    EXPECT_EQ(
        "warning: Architecture key \"Extra\" was not read\n"
        "warning: Architecture key \"Other\" was not read\n",
        again.errorText());

    seen.clear();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(0u, seen.count("Name"));
}
