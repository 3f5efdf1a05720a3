/*
 * Tests the plist value classes on their own, without any file format: type names, deep copies,
 * equality, container editing and the Coerce conversions. Containers own their children, so the
 * tests compare pointers to tell a shared value from a copied one. Dictionaries keep insertion
 * order, and many checks rely on positions as well as lookups, repeated at several sizes because
 * lookup differs between small and large ones. The Coerce tests are tables of inputs with the
 * expected result, where a null result means that the conversion is refused.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cmath>
#include <limits>

using namespace plist;

namespace {

// Collects the names in index order, so comparing two results checks order as well as membership.
std::vector<std::string> Keys(Dictionary const &dictionary)
{
    std::vector<std::string> keys;
    for (size_t i = 0; i < dictionary.count(); ++i) {
        keys.emplace_back(dictionary.key(i));
    }
    return keys;
}

// Key "k" plus i sits at position i and holds the integer i, so a test can work out both the
// position and the value from the number alone.
std::unique_ptr<Dictionary> Numbered(size_t count)
{
    std::unique_ptr<Dictionary> dictionary = Dictionary::New();
    for (size_t i = 0; i < count; ++i) {
        dictionary->set("k" + std::to_string(i), Integer::New(static_cast<int64_t>(i)));
    }
    return dictionary;
}

}

TEST(ObjectTypes, Names)
{
    EXPECT_EQ("integer", ObjectTypes::Name(ObjectType::Integer));
    EXPECT_EQ("real", ObjectTypes::Name(ObjectType::Real));
    EXPECT_EQ("string", ObjectTypes::Name(ObjectType::String));
    EXPECT_EQ("boolean", ObjectTypes::Name(ObjectType::Boolean));
    EXPECT_EQ("date", ObjectTypes::Name(ObjectType::Date));
    EXPECT_EQ("array", ObjectTypes::Name(ObjectType::Array));
    EXPECT_EQ("dictionary", ObjectTypes::Name(ObjectType::Dictionary));
    EXPECT_EQ("data", ObjectTypes::Name(ObjectType::Data));
    EXPECT_EQ("null", ObjectTypes::Name(ObjectType::Null));
    EXPECT_EQ("uid", ObjectTypes::Name(ObjectType::UID));
    EXPECT_EQ("none", ObjectTypes::Name(ObjectType::None));
    // A value outside the enumeration gets the same name as None.
    EXPECT_EQ("none", ObjectTypes::Name(static_cast<ObjectType>(42)));
}

TEST(ValueTree, DeepCopyIsIndependent)
{
    auto inner = Array::New();
    inner->append(String::New("a"));
    inner->append(Data::New({ 1, 2, 3 }));
    auto root = Dictionary::New();
    // The array now belongs to root and inner is empty, so the list is reached through root from
    // here on.
    root->set("list", std::move(inner));
    root->set("when", Date::New(12.5));
    root->set("nothing", Null::New());
    root->set("ref", UID::New(7));
    root->set("flag", Boolean::New(true));
    root->set("pi", Real::New(3.25));

    std::unique_ptr<Object> copy = root->copy();
    // Equality is checked from both sides, so a comparison that ignores extra content on one side
    // would be noticed.
    ASSERT_TRUE(copy->equals(root.get()));
    ASSERT_TRUE(root->equals(copy.get()));

    Dictionary *copied = CastTo<Dictionary>(copy.get());
    ASSERT_NE(nullptr, copied);
    Array *list = CastTo<Array>(copied->value("list"));
    ASSERT_NE(nullptr, list);
    // The nested array must be a new object too; a shallow copy would hand back the same pointer
    // here.
    EXPECT_NE(root->value("list"), list);
    list->append(String::New("b"));
    // The original list must still hold its two elements, so the count less one is 1. Had the
    // append to the copy reached it, the count would be 3.
    EXPECT_EQ(1u, root->value<Array>("list")->count() - 1);
    EXPECT_FALSE(copy->equals(root.get()));
    // Only the contents of the nested list differ; the names and their order are the same in both
    // trees.
    EXPECT_EQ(Keys(*root), Keys(*copied));
}

TEST(ValueTree, EqualityNeedsSameTypeAndOrder)
{
    auto a = Dictionary::New();
    a->set("x", String::New("1"));
    a->set("y", String::New("2"));
    auto b = Dictionary::New();
    b->set("y", String::New("2"));
    b->set("x", String::New("1"));
    // Both dictionaries hold the same pairs, but x,y against y,x is unequal because order is part
    // of the value.
    EXPECT_FALSE(a->equals(b.get()));

    // Equality never converts in these cases: text "1", integer 1, boolean true, UID 1, real 1 and
    // date 1 stay distinct although some of them coerce to one another.
    EXPECT_FALSE(String::New("1")->equals(Integer::New(1).get()));
    EXPECT_FALSE(Integer::New(1)->equals(Boolean::New(true).get()));
    EXPECT_TRUE(Null::New()->equals(Null::New().get()));
    EXPECT_FALSE(UID::New(1)->equals(Integer::New(1).get()));
    EXPECT_FALSE(Real::New(1)->equals(nullptr));
    EXPECT_FALSE(Date::New(1)->equals(Real::New(1).get()));
}

// In floating-point comparison NaN differs from itself, so a plain == on the numbers would make a
// tree that holds NaN unequal to its own copy. Equality therefore treats two NaN values as the
// same, while NaN against 0 stays unequal.
TEST(ValueTree, NaNEqualsItselfAsARealAndAsADate)
{
    double nan = std::nan("");
    EXPECT_TRUE(Real::New(nan)->equals(Real::New(nan).get()));
    EXPECT_TRUE(Date::New(nan)->equals(Date::New(nan).get()));
    auto date = Date::New(nan);
    EXPECT_TRUE(date->copy()->equals(date.get()));
    EXPECT_FALSE(Date::New(nan)->equals(Date::New(0).get()));
    EXPECT_FALSE(Real::New(nan)->equals(Real::New(0).get()));
    // Zero and negative zero compare equal, so equality cannot be a comparison of the raw bits.
    EXPECT_TRUE(Date::New(0.0)->equals(Date::New(-0.0).get()));
}

TEST(Dictionary, SetKeepsPositionOfExistingKey)
{
    auto dictionary = Dictionary::New();
    dictionary->set("a", String::New("1"));
    dictionary->set("b", String::New("2"));
    // Setting an existing name replaces the value and leaves the key in front of b; it is not
    // moved to the end.
    dictionary->set("a", String::New("3"));
    EXPECT_EQ((std::vector<std::string>{ "a", "b" }), Keys(*dictionary));
    EXPECT_EQ("3", dictionary->value<String>("a")->value());
    // The typed lookup returns null both for a value of another type and for a missing key, so it
    // cannot tell the two apart.
    EXPECT_EQ(nullptr, dictionary->value<Integer>("a"));
    EXPECT_EQ(nullptr, dictionary->value("c"));
}

/* Small and large dictionaries take different lookup paths; both must agree. */
TEST(Dictionary, RemoveKeepsOrderAndLookups)
{
    // Each size is at least 3 because the steps below need k0, k1 and k2 to exist.
    for (size_t count : { size_t(3), size_t(12), size_t(13), size_t(200) }) {
        SCOPED_TRACE(count);
        auto dictionary = Numbered(count);
        dictionary->remove("k1");
        // Removing an unknown name does nothing, which is why the count drops by two after three
        // calls.
        dictionary->remove("missing");
        dictionary->remove("k0");
        ASSERT_EQ(count - 2, dictionary->count());
        for (size_t i = 2; i < count; ++i) {
            // With k0 and k1 gone the remaining keys move up two places: k2 is at 0, k3 at 1, and
            // so on. Lookup by name must follow the shift, or it would return a neighbour's value.
            EXPECT_EQ("k" + std::to_string(i), dictionary->key(i - 2));
            Integer const *value = dictionary->value<Integer>("k" + std::to_string(i));
            ASSERT_NE(nullptr, value);
            EXPECT_EQ(static_cast<int64_t>(i), value->value());
        }
        EXPECT_EQ(nullptr, dictionary->value("k0"));
        EXPECT_EQ(nullptr, dictionary->value("k1"));

        /* A re-added key goes to the end. */
        dictionary->set("k0", String::New("again"));
        EXPECT_EQ("k0", dictionary->key(dictionary->count() - 1));
        EXPECT_EQ("again", dictionary->value<String>("k0")->value());
        // k2 is the first key by now, and replacing its value must leave it there.
        dictionary->set("k2", String::New("replaced"));
        EXPECT_EQ("k2", dictionary->key(0));
        EXPECT_EQ("replaced", dictionary->value<String>("k2")->value());

        /* Remove everything, then reuse. */
        std::vector<std::string> keys = Keys(*dictionary);
        for (std::string const &key : keys) {
            dictionary->remove(key);
        }
        EXPECT_TRUE(dictionary->empty());
        EXPECT_EQ(nullptr, dictionary->value("k5"));
        dictionary->set("z", Null::New());
        // A stored Null is a real object, so looking it up gives a pointer, unlike a missing key.
        EXPECT_NE(nullptr, dictionary->value<Null>("z"));
    }
}

TEST(Dictionary, RetainOnlyKeepsOneValueInPlace)
{
    for (size_t count : { size_t(3), size_t(200) }) {
        SCOPED_TRACE(count);
        auto dictionary = Numbered(count);
        // The address is kept to show that retainOnly leaves the very same object in the
        // dictionary instead of a copy.
        Object const *kept = dictionary->value("k2");
        dictionary->retainOnly("k2");
        ASSERT_EQ(1u, dictionary->count());
        EXPECT_EQ("k2", dictionary->key(0));
        EXPECT_EQ(kept, dictionary->value("k2"));
        EXPECT_EQ(nullptr, dictionary->value("k1"));

        /* Still usable afterwards, at any size. */
        for (size_t i = 0; i < count; ++i) {
            dictionary->set("n" + std::to_string(i), Integer::New(static_cast<int64_t>(i)));
        }
        ASSERT_NE(nullptr, dictionary->value<Integer>("n" + std::to_string(count - 1)));

        // Retaining a name that is not there removes everything.
        dictionary->retainOnly("missing");
        EXPECT_TRUE(dictionary->empty());
    }
}

TEST(Dictionary, Merge)
{
    for (size_t count : { size_t(2), size_t(40) }) {
        SCOPED_TRACE(count);
        auto base = Numbered(count);
        auto other = Dictionary::New();
        // One name is new and one collides with base, so each merge below ends with count + 1
        // keys.
        other->set("new", String::New("n"));
        other->set("k1", String::New("other"));

        // Coerce serves as a typed deep copy here, which leaves base untouched for the second
        // merge.
        auto replaced = Dictionary::Coerce(base.get());
        replaced->merge(other.get(), true);
        ASSERT_EQ(count + 1, replaced->count());
        // The replaced key keeps its position 1, and the new one lands after the existing keys, at
        // index count.
        EXPECT_EQ("k1", replaced->key(1));
        EXPECT_EQ("other", replaced->value<String>("k1")->value());
        EXPECT_EQ("new", replaced->key(count));
        EXPECT_EQ("n", replaced->value<String>("new")->value());

        auto kept = Dictionary::Coerce(base.get());
        kept->merge(other.get(), false);
        ASSERT_EQ(count + 1, kept->count());
        // With false the existing value wins: k1 keeps the integer 1, although the new key is
        // still added.
        EXPECT_EQ(1, kept->value<Integer>("k1")->value());
        EXPECT_EQ("new", kept->key(count));

        /* The merged values are copies. */
        other->set("new", String::New("changed"));
        EXPECT_EQ("n", replaced->value<String>("new")->value());

        // Merging a dictionary into itself must cope with source and target being the same object,
        // and it adds no keys.
        replaced->merge(replaced.get(), true);
        EXPECT_EQ(count + 1, replaced->count());
        // A null source is accepted and changes nothing.
        replaced->merge(nullptr);
        EXPECT_EQ(count + 1, replaced->count());
    }
}

TEST(Array, EditingAndBounds)
{
    auto array = Array::New();
    array->append(String::New("b"));
    // The array grows as b, then a b, then a b d since an index past the end appends, then a b c
    // d. Setting at 99 is ignored instead, so insert and set treat an index past the end
    // differently.
    array->insert(0, String::New("a"));
    array->insert(99, String::New("d"));
    array->insert(2, String::New("c"));
    array->set(99, String::New("ignored"));
    ASSERT_EQ(4u, array->count());
    std::string joined;
    for (auto const &value : *array) {
        joined += CastTo<String>(value.get())->value();
    }
    EXPECT_EQ("abcd", joined);
    // Takes b out and leaves a c d. The removal at 99 has no effect, and the next line turns the
    // first element into 5.
    array->remove(1);
    array->remove(99);
    array->set(0, Integer::New(5));
    EXPECT_EQ(3u, array->count());
    EXPECT_EQ(5, array->value<Integer>(0)->value());
    EXPECT_EQ(nullptr, array->value<String>(0));
    // Index 3 equals the count, so it is the first invalid position and gives null.
    EXPECT_EQ(nullptr, array->value(3));
}

TEST(Coerce, Boolean)
{
    struct Case {
        std::shared_ptr<Object> input;
        int expected; /* -1: no result */
    };
    // Text is matched without regard to case or surrounding spaces, but only as yes, no, true,
    // false, 1 or 0, so "2" is refused. Integers are looser: any nonzero one tried here, such as
    // -3, gives true. Reals are refused even when the value is exactly 1.0.
    Case const cases[] = {
        { Boolean::New(true), 1 },
        { Boolean::New(false), 0 },
        { String::New("YES"), 1 },
        { String::New("yes"), 1 },
        { String::New("NO"), 0 },
        { String::New("True"), 1 },
        { String::New("FALSE"), 0 },
        { String::New("1"), 1 },
        { String::New("0"), 0 },
        { String::New(" YES "), 1 },
        { String::New(""), -1 },
        { String::New("maybe"), -1 },
        { String::New("2"), -1 },
        { Integer::New(0), 0 },
        { Integer::New(-3), 1 },
        { Real::New(1.0), -1 },
        { Array::New(), -1 },
        { Dictionary::New(), -1 },
        { Data::New(), -1 },
    };
    for (Case const &c : cases) {
        // The trace shows the numeric type, plus the text for strings, since most rows differ only
        // in their text.
        SCOPED_TRACE(::testing::PrintToString(static_cast<int>(c.input->type())) + (c.input->type() == ObjectType::String ? " " + std::string(CastTo<String>(c.input.get())->value()) : ""));
        auto result = Boolean::Coerce(c.input.get());
        if (c.expected < 0) {
            EXPECT_EQ(nullptr, result);
        } else {
            // The assertion leaves the test when the result is null, so the next line does not
            // dereference it.
            ASSERT_NE(nullptr, result);
            EXPECT_EQ(c.expected == 1, result->value());
        }
    }
    EXPECT_EQ(nullptr, Boolean::Coerce(nullptr));
}

TEST(Coerce, Integer)
{
    struct Case {
        std::shared_ptr<Object> input;
        bool converts;
        // Compared only when converts is true; the 0 in the other rows does not mean that a zero
        // is returned.
        int64_t expected;
    };
    // The whole string must be a number, apart from surrounding spaces. A sign may precede the 0x
    // prefix: 0x1F is 16 + 15 = 31 and -0x10 is -16. The smallest integer has a magnitude one
    // above the largest, so it must be accepted with its sign although 9223372036854775808 alone
    // is refused. Reals convert only when they are whole and in range, which rules out 3.5, 1e300
    // and NaN.
    Case const cases[] = {
        { Integer::New(-7), true, -7 },
        { String::New("42"), true, 42 },
        { String::New("-42"), true, -42 },
        { String::New("+5"), true, 5 },
        { String::New(" 8 "), true, 8 },
        { String::New("0x1F"), true, 31 },
        { String::New("-0x10"), true, -16 },
        { String::New("9223372036854775807"), true, std::numeric_limits<int64_t>::max() },
        { String::New("-9223372036854775808"), true, std::numeric_limits<int64_t>::min() },
        { String::New("9223372036854775808"), false, 0 },
        { String::New("12abc"), false, 0 },
        { String::New("1.5"), false, 0 },
        { String::New(""), false, 0 },
        { String::New("-"), false, 0 },
        { String::New("0x"), false, 0 },
        { String::New("YES"), false, 0 },
        { Boolean::New(true), true, 1 },
        { Boolean::New(false), true, 0 },
        { Real::New(3.0), true, 3 },
        { Real::New(-2.0), true, -2 },
        { Real::New(3.5), false, 0 },
        { Real::New(1e300), false, 0 },
        { Real::New(std::nan("")), false, 0 },
        { Array::New(), false, 0 },
        { Null::New(), false, 0 },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // The trace gives the row's index in the table, which identifies the failing case.
        SCOPED_TRACE(i);
        auto result = Integer::Coerce(cases[i].input.get());
        if (!cases[i].converts) {
            EXPECT_EQ(nullptr, result);
        } else {
            ASSERT_NE(nullptr, result);
            EXPECT_EQ(cases[i].expected, result->value());
        }
    }
}

TEST(Coerce, Real)
{
    struct Case {
        std::shared_ptr<Object> input;
        bool converts;
        double expected;
    };
    // Exponents are accepted, so -3e2 is -300. The words nan and inf are refused, as is 1e999,
    // which exceeds the range of a double. Booleans do not convert here although they do convert
    // to integers.
    Case const cases[] = {
        { Real::New(2.5), true, 2.5 },
        { Integer::New(4), true, 4.0 },
        { String::New("1.25"), true, 1.25 },
        { String::New("-3e2"), true, -300.0 },
        { String::New("7"), true, 7.0 },
        { String::New("1.2.3"), false, 0 },
        { String::New("nan"), false, 0 },
        { String::New("inf"), false, 0 },
        { String::New("1e999"), false, 0 },
        { String::New(""), false, 0 },
        { Boolean::New(true), false, 0 },
        { Dictionary::New(), false, 0 },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        auto result = Real::Coerce(cases[i].input.get());
        if (!cases[i].converts) {
            EXPECT_EQ(nullptr, result);
        } else {
            ASSERT_NE(nullptr, result);
            // Exact comparison is sound because every expected number in the table has an exact
            // binary form.
            EXPECT_EQ(cases[i].expected, result->value());
        }
    }
}

TEST(Coerce, String)
{
    struct Case {
        std::shared_ptr<Object> input;
        char const *expected; /* null: no result */
    };
    // Reals print in a short form, so 2.0 becomes "2" and 0.1 stays "0.1". Dates count seconds
    // from the start of 2001 in UTC: -978307200 is 11323 days earlier, the start of 1970, and
    // 86400.75 is one day later with the fraction dropped. A date too far away for a calendar
    // date, 1e300, gives no result.
    Case const cases[] = {
        { String::New("text"), "text" },
        { Integer::New(-12), "-12" },
        { Integer::New(std::numeric_limits<int64_t>::min()), "-9223372036854775808" },
        { Real::New(2.0), "2" },
        { Real::New(0.1), "0.1" },
        { Real::New(-1.5), "-1.5" },
        { Boolean::New(true), "YES" },
        { Boolean::New(false), "NO" },
        { Data::New({ 'a' }), nullptr },
        { Array::New(), nullptr },
        { Date::New(0), "2001-01-01T00:00:00Z" },
        { Date::New(-978307200.0), "1970-01-01T00:00:00Z" },
        { Date::New(86400.75), "2001-01-02T00:00:00Z" },
        { Date::New(1e300), nullptr },
        { Null::New(), nullptr },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        auto result = String::Coerce(cases[i].input.get());
        if (cases[i].expected == nullptr) {
            EXPECT_EQ(nullptr, result);
        } else {
            ASSERT_NE(nullptr, result);
            EXPECT_EQ(cases[i].expected, result->value());
        }
    }
}

TEST(Coerce, Containers)
{
    auto array = Array::New();
    array->append(String::New("x"));
    auto copied = Array::Coerce(array.get());
    ASSERT_NE(nullptr, copied);
    EXPECT_TRUE(copied->equals(array.get()));
    EXPECT_NE(array.get(), copied.get());

    // A lone string becomes an array of one element. The source string is destroyed at the end of
    // this statement, so the array must hold its own copy for the reads below to be valid.
    auto wrapped = Array::Coerce(String::New("one").get());
    ASSERT_NE(nullptr, wrapped);
    ASSERT_EQ(1u, wrapped->count());
    EXPECT_EQ("one", wrapped->value<String>(0)->value());

    // Wrapping does not extend to integers or dictionaries; these are refused.
    EXPECT_EQ(nullptr, Array::Coerce(Integer::New(1).get()));
    EXPECT_EQ(nullptr, Array::Coerce(Dictionary::New().get()));
    EXPECT_EQ(nullptr, Array::Coerce(nullptr));

    auto dictionary = Numbered(3);
    auto dictionaryCopy = Dictionary::Coerce(dictionary.get());
    ASSERT_NE(nullptr, dictionaryCopy);
    EXPECT_TRUE(dictionaryCopy->equals(dictionary.get()));
    EXPECT_EQ(nullptr, Dictionary::Coerce(array.get()));

    // The result outlives its temporary source here as well, so the bytes have to be copied.
    auto data = Data::Coerce(Data::New({ 0, 255 }).get());
    ASSERT_NE(nullptr, data);
    EXPECT_EQ((std::vector<uint8_t>{ 0, 255 }), data->value());
    EXPECT_EQ(nullptr, Data::Coerce(String::New("x").get()));
}

/* The hash index of large dictionaries stays right through growth, removal and copying. */
TEST(Dictionary, LargeIndexStaysConsistent)
{
    auto dictionary = Dictionary::New();
    // The reservation is far smaller than the 5000 keys added next, so the dictionary has to grow
    // well past it.
    dictionary->reserve(20);
    for (int i = 0; i < 5000; ++i) {
        dictionary->set("key" + std::to_string(i), Integer::New(i));
    }
    // Every seventh key gets the negative of its number. These names already exist, so the count
    // stays at 5000.
    for (int i = 0; i < 5000; i += 7) {
        dictionary->set("key" + std::to_string(i), Integer::New(-i));
    }
    ASSERT_EQ(5000u, dictionary->count());
    // Drops the even numbers, leaving key1, key3, key5 and so on in their original order.
    for (int i = 0; i < 5000; i += 2) {
        dictionary->remove("key" + std::to_string(i));
    }
    ASSERT_EQ(2500u, dictionary->count());

    // The copy is then edited under an existing name and a new one, and neither edit may show in
    // the original.
    auto copy = Dictionary::Coerce(dictionary.get());
    copy->set("key1", String::New("changed"));
    copy->set("extra", Null::New());

    for (int i = 0; i < 5000; ++i) {
        std::string key = "key" + std::to_string(i);
        SCOPED_TRACE(key);
        Integer const *value = dictionary->value<Integer>(key);
        if (i % 2 == 0) {
            EXPECT_EQ(nullptr, dictionary->value(key));
            EXPECT_EQ(nullptr, copy->value(key));
            continue;
        }
        ASSERT_NE(nullptr, value);
        // Odd multiples of seven kept their replaced value: key7 gives -7 while key9 gives 9.
        EXPECT_EQ(i % 7 == 0 ? -i : i, value->value());
        // With the even keys gone, odd number i sits at i / 2 rounded down, so key7 is at position
        // 3 after key1, key3 and key5.
        EXPECT_EQ(key, dictionary->key(static_cast<size_t>(i / 2)));
    }
    EXPECT_EQ("changed", copy->value<String>("key1")->value());
    EXPECT_EQ(1, dictionary->value<Integer>("key1")->value());
    // The copy held 2500 keys at positions 0 to 2499; replacing key1 added none, so the new name
    // lands at 2500.
    EXPECT_EQ("extra", copy->key(2500));
    EXPECT_EQ(nullptr, dictionary->value("extra"));

    // Clearing must drop the lookup data together with the entries, or the old key1 would still be
    // found. The set that follows shows that the dictionary can be refilled.
    dictionary->clear();
    EXPECT_EQ(nullptr, dictionary->value("key1"));
    dictionary->set("key1", Integer::New(5));
    EXPECT_EQ(5, dictionary->value<Integer>("key1")->value());
}
