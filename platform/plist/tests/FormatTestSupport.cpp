/*
 * Builds the sample trees that the format tests write and read back. CommonEntries supplies the
 * values that both trees share; RichTree adds dates, binary data and a UID, while JSONTree adds a
 * null. Each call builds a new tree that the caller owns and may change.
 */
#include "FormatTestSupport.h"

namespace plist {
namespace testing {

namespace {

// The entries are pushed one by one because they hold unique_ptr values, which cannot be moved out
// of an initializer list. The integers step through storage sizes: 200 does not fit a signed byte,
// 65536 is the first value past 16 bits, and the last two are the ends of the 64-bit range.
std::vector<std::pair<std::string, std::unique_ptr<Object>>> CommonEntries()
{
    std::vector<std::pair<std::string, std::unique_ptr<Object>>> entries;
    entries.push_back(Entry("plain", String::New("text")));
    entries.push_back(Entry("markup & <escapes> \"quoted\" 'single'", String::New("a&b<c>d\te\nf\rg")));
    entries.push_back(Entry("unicode \xC3\xA9\xE2\x82\xAC", String::New("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80")));
    entries.push_back(Entry("empty", String::New("")));
    entries.push_back(Entry("zero", Integer::New(0)));
    entries.push_back(Entry("small", Integer::New(200)));
    entries.push_back(Entry("medium", Integer::New(65536)));
    entries.push_back(Entry("large", Integer::New(INT64_MAX)));
    entries.push_back(Entry("negative", Integer::New(INT64_MIN)));
    entries.push_back(Entry("real", Real::New(3.25)));
    entries.push_back(Entry("tiny", Real::New(1e-300)));
    // A real without a fraction, which a text format has to spell apart from the integer 2; the
    // JSON tests expect 2.0.
    entries.push_back(Entry("whole real", Real::New(2.0)));
    entries.push_back(Entry("yes", Boolean::New(true)));
    entries.push_back(Entry("no", Boolean::New(false)));
    entries.push_back(Entry("nested", List(String::New("text"), Integer::New(1), List(), Dictionary::New(),
        Dict(Entry("inner", List(Boolean::New(true), String::New("plain")))))));
    return entries;
}

}

std::unique_ptr<Dictionary> RichTree()
{
    std::unique_ptr<Dictionary> tree = Dict(CommonEntries());
    tree->set("date", Date::New(-123456789.0));
    tree->set("later date", Date::New(700000000.0));
    tree->set("data", Data::New({ 0x00, 0x01, 0xFE, 0xFF, 'a' }));
    tree->set("empty data", Data::New({}));
    std::vector<uint8_t> big(1000);
    for (size_t i = 0; i < big.size(); ++i) {
        // The cast keeps the low eight bits, so the values wrap: i = 37 gives 259, stored as 3. As
        // 7 is odd, each run of 256 bytes holds every byte value once.
        big[i] = uint8_t(i * 7);
    }
    tree->set("big data", Data::New(big));
    tree->set("uid", UID::New(70000));
    // Used as both key and value, and at 300 characters too long for a length kept in one byte.
    std::string longText(300, 'x');
    tree->set(longText, String::New(longText));
    return tree;
}

std::unique_ptr<Dictionary> JSONTree()
{
    std::unique_ptr<Dictionary> tree = Dict(CommonEntries());
    tree->set("null", Null::New());
    return tree;
}

}
}
