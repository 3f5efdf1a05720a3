/*
 * Checks how the registry finds drivers by name. One test asks the default registry for each
 * expected tool and the other builds a registry from stub drivers, two of them sharing a name.
 * Lookups that match nothing must give a null pointer.
 */
#include <builtin/Registry.h>
#include <builtin/copy/Driver.h>
#include <builtin/copyPlist/Driver.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A driver that answers to a chosen name.
class NamedDriver : public builtin::Driver {
private:
    std::string _name;

public:
    // The name is fixed at construction, so two separate drivers can claim the same one.
    explicit NamedDriver(std::string name) : _name(std::move(name)) {}
    std::string name() override { return _name; }
    int run(process::Context const *, libutil::Filesystem *) override { return 0; }
};

}

TEST(BuiltinRegistry, DefaultHoldsTheNineToolsUnderTheirNames)
{
    builtin::Registry registry = builtin::Registry::Default();
    for (char const *name : {
             "builtin-copy",
             "builtin-copyPlist",
             "builtin-copyStrings",
             "builtin-copyTiff",
             "builtin-infoPlistUtility",
             "builtin-lsRegisterURL",
             "builtin-productPackagingUtility",
             "builtin-validationUtility",
             "builtin-embeddedBinaryValidationUtility",
         }) {
        SCOPED_TRACE(name);
        std::shared_ptr<builtin::Driver> driver = registry.driver(name);
        ASSERT_NE(nullptr, driver);
        // The string on the right makes this a comparison of text, not of pointers.
        EXPECT_EQ(name, driver->name());
    }
    // The cast gives null for a driver of another class, so this catches a right name on a wrong
    // driver.
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<builtin::copy::Driver>(registry.driver("builtin-copy")));
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<builtin::copyPlist::Driver>(registry.driver("builtin-copyPlist")));
    // A trailing space or a missing prefix must not match: names are compared whole.
    EXPECT_EQ(nullptr, registry.driver("builtin-copy "));
    EXPECT_EQ(nullptr, registry.driver("copy"));
}

TEST(BuiltinRegistry, FirstDriverOfANameWins)
{
    auto first = std::make_shared<NamedDriver>("builtin-same");
    auto second = std::make_shared<NamedDriver>("builtin-same");
    auto other = std::make_shared<NamedDriver>("builtin-other");
    builtin::Registry registry = builtin::Registry::Create({ first, second, other });
    // Shared pointers compare by address, which tells first from second although their names are
    // equal.
    EXPECT_EQ(first, registry.driver("builtin-same"));
    EXPECT_EQ(other, registry.driver("builtin-other"));
    EXPECT_EQ(nullptr, registry.driver("builtin-missing"));
}
