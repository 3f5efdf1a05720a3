/*
 * Wraps the property-list library for the tests: trees to bytes, bytes to trees, comparison, and
 * ready-made formats, with Parse finding the format from the bytes alone so that a test can check
 * which one a tool really wrote.
 */
#include "PlistFiles.h"

namespace builtintest {

using plist::Format::Any;

std::string Serialize(plist::Object const *object, Any const &format)
{
    auto serialized = plist::Format::Format<Any>::Serialize(object, format);
    if (serialized.first == nullptr) {
        return std::string();
    }
    return std::string(serialized.first->begin(), serialized.first->end());
}

std::unique_ptr<plist::Object> Parse(std::string const &bytes, std::unique_ptr<Any> *format)
{
    std::vector<uint8_t> contents(bytes.begin(), bytes.end());
    std::unique_ptr<Any> identified = plist::Format::Format<Any>::Identify(contents);
    if (identified == nullptr) {
        return nullptr;
    }
    std::unique_ptr<plist::Object> object = plist::Format::Format<Any>::Deserialize(contents, *identified).first;
    // Handed over even when reading failed, so a format without a tree is possible. It must follow
    // Deserialize, which still needs `identified`.
    if (format != nullptr) {
        *format = std::move(identified);
    }
    return object;
}

::testing::AssertionResult TreesEqual(plist::Object const *expected, plist::Object const *actual)
{
    if (expected == nullptr || actual == nullptr) {
        return ::testing::AssertionFailure() << (expected == nullptr ? "expected" : "actual") << " tree is missing";
    }
    if (expected->equals(actual)) {
        return ::testing::AssertionSuccess();
    }
    // Used only to print the difference; a tree that XML cannot hold prints as nothing.
    Any xml = XMLFormat();
    return ::testing::AssertionFailure() << "expected\n" << Serialize(expected, xml) << "\nactual\n" << Serialize(actual, xml);
}

Any XMLFormat()
{
    return Any::Create(plist::Format::XML::Create(plist::Format::Encoding::UTF8));
}

Any BinaryFormat()
{
    return Any::Create(plist::Format::Binary::Create());
}

Any ASCIIFormat()
{
    return Any::Create(plist::Format::ASCII::Create(false, plist::Format::Encoding::UTF8));
}

Any StringsFormat(plist::Format::Encoding encoding)
{
    // The first argument marks a strings file, as opposed to a plain ASCII property list; readers
    // see it again through strings().
    return Any::Create(plist::Format::ASCII::Create(true, encoding));
}

}
