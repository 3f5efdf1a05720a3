/*
 * Helpers shared by the specification tests: they turn text into property-list objects, load
 * fixtures, capture standard error and split text into lines.
 */
#include "SpecTestSupport.h"

#include <plist/Format/Any.h>

#include <fstream>
#include <sstream>

namespace spectest {

std::unique_ptr<plist::Object> ParsePlist(std::string const &text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    std::unique_ptr<plist::Format::Any> format = plist::Format::Format<plist::Format::Any>::Identify(bytes);
    EXPECT_NE(nullptr, format) << text;
    // The expectation above records a failure but does not stop the function, so this return keeps
    // the null format from being dereferenced.
    if (format == nullptr) {
        return nullptr;
    }
    auto result = plist::Format::Format<plist::Format::Any>::Deserialize(bytes, *format);
    EXPECT_NE(nullptr, result.first) << result.second;
    return std::move(result.first);
}

// Never returns null: on bad input the test is marked as failed and an empty dictionary is
// returned, so callers can use the result unchecked.
std::unique_ptr<plist::Dictionary> Dictionary(std::string const &text)
{
    std::unique_ptr<plist::Object> object = ParsePlist(text);
    if (object == nullptr || object->type() != plist::ObjectType::Dictionary) {
        ADD_FAILURE() << "not a dictionary: " << text;
        return plist::Dictionary::New();
    }
    return std::unique_ptr<plist::Dictionary>(static_cast<plist::Dictionary *>(object.release()));
}

std::string FixtureText(std::string const &name)
{
    std::ifstream stream(std::string(SPECIFICATIONS_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    // A file that cannot be opened also yields empty text, so one check covers both cases.
    EXPECT_FALSE(contents.str().empty()) << name;
    return contents.str();
}

// GoogleTest allows one capture of standard error at a time, so `body` must not call Stderr
// itself.
std::string Stderr(std::function<void()> const &body)
{
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

// "a\n\nb\n" gives "a", "" and "b": blank lines are kept, but a final line end adds no extra
// entry.
std::vector<std::string> Lines(std::string const &text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}
