/*
 * Sends the shared sample trees through the XML, binary and JSON formats and checks that they come
 * back equal. Through does one trip: serialize, identify the written bytes, deserialize them. The
 * tests chain such trips, feeding the tree read from one format into the next, so a loss in any
 * step reaches the final comparison.
 */
#include <gtest/gtest.h>

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatTestSupport.h"

using namespace plist;
using namespace plist::testing;
using plist::Format::Encoding;
namespace F = plist::Format;

namespace {

// Uses EXPECT and an explicit null return because the fatal ASSERT macros work only in functions
// returning void. Callers have to assert that the result is not null before they use it.
template<typename T>
std::unique_ptr<Object> Through(Object const *object, T const &format)
{
    auto bytes = F::Format<T>::Serialize(object, format);
    EXPECT_NE(nullptr, bytes.first) << bytes.second;
    if (bytes.first == nullptr) {
        return nullptr;
    }
    // Only recognition is checked; the bytes are then read with the caller's format, the one they
    // were written with.
    auto identified = F::Format<T>::Identify(*bytes.first);
    EXPECT_NE(nullptr, identified);
    auto back = F::Format<T>::Deserialize(*bytes.first, format);
    EXPECT_NE(nullptr, back.first) << back.second;
    return std::move(back.first);
}

}

TEST(FormatRoundTrip, RichTreeThroughXMLAndBinary)
{
    auto tree = RichTree();
    // The three encodings cover units of one, two and four bytes, and both byte orders for the
    // wide ones.
    for (Encoding encoding : { Encoding::UTF8, Encoding::UTF16LE, Encoding::UTF32BE }) {
        SCOPED_TRACE(int(encoding));
        auto xml = Through(tree.get(), F::XML::Create(encoding));
        ASSERT_NE(nullptr, xml);
        EXPECT_TRUE(tree->equals(xml.get()));
    }
    auto binary = Through(tree.get(), F::Binary::Create());
    ASSERT_NE(nullptr, binary);
    EXPECT_TRUE(tree->equals(binary.get()));

    /* XML to binary to XML, byte for byte. */
    auto first = F::Format<F::XML>::Serialize(tree.get(), F::XML::Create(Encoding::UTF8));
    // The tree from the inner call is a temporary that lives until the end of this full
    // expression, so its raw pointer stays valid while the outer call runs.
    auto viaBinary = Through(Through(tree.get(), F::XML::Create(Encoding::UTF8)).get(), F::Binary::Create());
    ASSERT_NE(nullptr, viaBinary);
    auto second = F::Format<F::XML>::Serialize(viaBinary.get(), F::XML::Create(Encoding::UTF8));
    ASSERT_NE(nullptr, first.first);
    ASSERT_NE(nullptr, second.first);
    // Comparing the text is stricter than comparing values: a changed key order or another
    // spelling of a number would show here.
    EXPECT_EQ(Text(*first.first), Text(*second.first));
}

TEST(FormatRoundTrip, JSONTreeThroughJSONXMLAndBinary)
{
    auto tree = JSONTree();
    auto json = Through(tree.get(), F::JSON::Create());
    ASSERT_NE(nullptr, json);
    EXPECT_TRUE(tree->equals(json.get()));

    auto binary = Through(json.get(), F::Binary::Create());
    ASSERT_NE(nullptr, binary);
    EXPECT_TRUE(tree->equals(binary.get()));

    /* XML has no null: the rest of the tree goes through it. */
    auto withoutNull = tree->copy();
    // The entry is removed from a copy; the original tree keeps its null.
    CastTo<Dictionary>(withoutNull.get())->remove("null");
    auto xml = Through(withoutNull.get(), F::XML::Create(Encoding::UTF8));
    ASSERT_NE(nullptr, xml);
    auto again = Through(xml.get(), F::JSON::Create());
    ASSERT_NE(nullptr, again);
    EXPECT_TRUE(withoutNull->equals(again.get()));
}
