#include <gtest/gtest.h>

#include <plist/plist.h>

#include <string>
#include <string_view>

using namespace plist;

/* The tree's memory depends on these sizes: a string node fits a 32-byte
 * heap chunk and a dictionary entry takes three words. */
static_assert(sizeof(void *) != 8 || sizeof(CompactString) == 16, "compact strings take two words");
static_assert(sizeof(void *) != 8 || sizeof(String) == 24, "string nodes take three words");
static_assert(sizeof(void *) != 8 || sizeof(Dictionary) == 40, "dictionaries take five words");

namespace {

std::string Text(size_t size)
{
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

}

TEST(CompactString, HoldsEveryLengthAndByte)
{
    struct Case {
        std::string text;
        bool inlined;
    };
    Case const cases[] = {
        { "", true },
        { "a", true },
        { Text(15), true },
        { Text(16), false },
        { Text(24), false },
        { Text(70000), false },
        { std::string("a\0b", 3), true },
        { std::string("\0\xff\x80 and some high bytes \0", 25), false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text.size());
        CompactString string(c.text);
        EXPECT_EQ(c.text, string.view());
        EXPECT_EQ(c.text.size(), string.size());
        EXPECT_EQ(c.inlined, string.isInline());

        CompactString copy(string);
        EXPECT_EQ(c.text, copy.view());
        if (!c.inlined) {
            EXPECT_NE(string.data(), copy.data());
        }
        CompactString shared = CompactString::Shared(c.text);
        CompactString sharer(shared);
        EXPECT_EQ(c.text, sharer.view());
        EXPECT_EQ(!c.inlined, sharer.isShared());
        if (!c.inlined) {
            EXPECT_EQ(shared.data(), sharer.data());  // shared, not copied
        }

        CompactString moved(std::move(copy));
        EXPECT_EQ(c.text, moved.view());
        EXPECT_TRUE(copy.empty());

        CompactString assigned("something else entirely, on the heap");
        assigned = moved;
        EXPECT_EQ(c.text, assigned.view());
        assigned = std::move(moved);
        EXPECT_EQ(c.text, assigned.view());
        EXPECT_TRUE(moved.empty());
    }
}

TEST(CompactString, AssignsFromItsOwnText)
{
    struct Case {
        size_t size;
        size_t from;
        size_t count;
    };
    Case const cases[] = {
        { 15, 3, 10 },   /* inline to inline, overlapping */
        { 40, 2, 30 },   /* heap to heap */
        { 40, 20, 12 },  /* heap to inline */
        { 10, 0, 10 },   /* the whole text */
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.from) + " " + std::to_string(c.count));
        std::string text = Text(c.size);
        CompactString string(text);
        string.assign(string.view().substr(c.from, c.count));
        EXPECT_EQ(text.substr(c.from, c.count), string.view());
    }

    auto node = String::New(Text(30));
    node->setValue(node->value().substr(5));
    EXPECT_EQ(Text(30).substr(5), node->value());
}

TEST(Dictionary, KeysAreTakenFromViewsAndCompactStrings)
{
    /* Keys around the inline limit, with and without a hash index, given as
     * views into a larger buffer (not terminated), so a key must be copied
     * exactly. */
    std::string const buffer = Text(200);
    for (size_t count : { size_t(4), size_t(40) }) {
        SCOPED_TRACE(count);
        auto dictionary = Dictionary::New();
        for (size_t i = 0; i < count; ++i) {
            std::string_view key(buffer.data() + i, 10 + i % 10);
            if (i % 2 == 0) {
                dictionary->set(key, Integer::New(static_cast<int64_t>(i)));
            } else {
                dictionary->set(CompactString(key), Integer::New(static_cast<int64_t>(i)));
            }
        }
        ASSERT_EQ(count, dictionary->count());
        for (size_t i = 0; i < count; ++i) {
            std::string key = buffer.substr(i, 10 + i % 10);
            EXPECT_EQ(key, dictionary->key(i));
            ASSERT_NE(nullptr, dictionary->value<Integer>(key));
            EXPECT_EQ(static_cast<int64_t>(i), dictionary->value<Integer>(key)->value());
            EXPECT_EQ(nullptr, dictionary->value(key + "x"));
        }

        /* A key given as a view of the dictionary's own key, and a compact
         * string equal to one present, replace the value in place. */
        dictionary->set(dictionary->key(1), String::New("one"));
        dictionary->set(CompactString(dictionary->key(2)), String::New("two"));
        EXPECT_EQ(count, dictionary->count());
        String const *one = dictionary->value<String>(buffer.substr(1, 11));
        String const *two = dictionary->value<String>(buffer.substr(2, 12));
        ASSERT_TRUE(one != nullptr && two != nullptr);
        EXPECT_EQ("one", one->value());
        EXPECT_EQ("two", two->value());
    }
}

TEST(CompactString, SharedTextOutlivesEveryOtherSharer)
{
    /* Copies share one buffer; it must stay until the last of them goes,
     * whichever order they go in, and assigning over a sharer must not
     * free the text another still reads. */
    std::string const text = Text(40);
    auto first = std::make_unique<CompactString>(CompactString::Shared(text));
    CompactString second(*first);
    CompactString third("short");
    third = second;
    first.reset();
    EXPECT_EQ(text, second.view());
    second = CompactString::Shared(Text(20));
    EXPECT_EQ(text, third.view());
    CompactString const &same = third;
    third = same;
    EXPECT_EQ(text, third.view());
    CompactString fourth(third);
    third.assign(fourth.view().substr(3, 30));
    EXPECT_EQ(text.substr(3, 30), third.view());
    EXPECT_EQ(text, fourth.view());
}
