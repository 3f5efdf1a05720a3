#ifndef pbxspec_tests_KindTestSupport_h
#define pbxspec_tests_KindTestSupport_h

#include <pbxspec/Context.h>
#include <plist/plist.h>

#include "SpecTestSupport.h"

namespace spectest {

/// Reads one specification of class `T` from a dictionary in the domain
/// "default"; what it reports goes to `errors`, or must be nothing.
template<typename T>
std::shared_ptr<T> Read(plist::Dictionary const *dictionary, std::string *errors = nullptr)
{
    pbxspec::Context context;
    context.domain = "default";
    std::shared_ptr<T> result;
    std::string output = Stderr([&] { result = T::Parse(&context, dictionary); });
    if (errors != nullptr) {
        *errors = output;
    } else {
        EXPECT_EQ("", output);
    }
    return result;
}

template<typename T>
std::shared_ptr<T> Read(std::string const &text, std::string *errors = nullptr)
{
    return Read<T>(Dictionary(text).get(), errors);
}

/// The raw texts of a list of setting values.
template<typename Values>
std::vector<std::string> Raw(Values const &values)
{
    std::vector<std::string> result;
    if (values) {
        for (auto const &value : *values) {
            result.push_back(value.raw());
        }
    }
    return result;
}

}

#endif
