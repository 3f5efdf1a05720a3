#ifndef builtin_tests_PlistFiles_h
#define builtin_tests_PlistFiles_h

#include <plist/Format/Any.h>
#include <plist/plist.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace builtintest {

/// The bytes of `object` in `format`; empty when the library refuses.
std::string Serialize(plist::Object const *object, plist::Format::Any const &format);

/// The tree in `bytes` read in the format the library recognises there,
/// and that format; null when the bytes are not a readable property list.
std::unique_ptr<plist::Object> Parse(std::string const &bytes, std::unique_ptr<plist::Format::Any> *format = nullptr);

/// Whether two trees are equal, for EXPECT_TRUE with both printed when not.
::testing::AssertionResult TreesEqual(plist::Object const *expected, plist::Object const *actual);

plist::Format::Any XMLFormat();
plist::Format::Any BinaryFormat();
plist::Format::Any ASCIIFormat();
plist::Format::Any StringsFormat(plist::Format::Encoding encoding);

}

#endif
