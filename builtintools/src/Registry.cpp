/*
 * Finds built-in tools by name. `Default` makes one driver of each kind, `Create` keys them by
 * what their `name` returns, and the constructor copies the finished map. Only the pointers are
 * copied, so copies of a registry share the same drivers.
 */
#include <builtin/Registry.h>
#include <builtin/copy/Driver.h>
#include <builtin/copyPlist/Driver.h>
#include <builtin/copyStrings/Driver.h>
#include <builtin/copyTiff/Driver.h>
#include <builtin/embeddedBinaryValidationUtility/Driver.h>
#include <builtin/infoPlistUtility/Driver.h>
#include <builtin/lsRegisterURL/Driver.h>
#include <builtin/productPackagingUtility/Driver.h>
#include <builtin/validationUtility/Driver.h>

namespace builtin {

Registry::Registry(std::unordered_map<std::string, std::shared_ptr<Driver>> const &drivers) : _drivers(drivers)
{
}

std::shared_ptr<Driver> Registry::driver(std::string const &name) const
{
    // `find` leaves the map unchanged for an unknown name, where `[]` would insert a null entry
    // and could not be used in a const method.
    auto it = _drivers.find(name);
    return it != _drivers.end() ? it->second : nullptr;
}

Registry Registry::Create(std::vector<std::shared_ptr<Driver>> const &drivers)
{
    std::unordered_map<std::string, std::shared_ptr<Driver>> map;
    for (std::shared_ptr<Driver> const &driver : drivers) {
        // `emplace` does nothing when the key exists: of two drivers named "builtin-copy", the
        // second is dropped without a message. Pointers in the list must not be null.
        map.emplace(driver->name(), driver);
    }
    return Registry(map);
}

Registry Registry::Default()
{
    return Create({
        std::make_shared<copy::Driver>(),
        std::make_shared<copyPlist::Driver>(),
        std::make_shared<copyStrings::Driver>(),
        std::make_shared<copyTiff::Driver>(),
        std::make_shared<infoPlistUtility::Driver>(),
        std::make_shared<lsRegisterURL::Driver>(),
        std::make_shared<productPackagingUtility::Driver>(),
        std::make_shared<validationUtility::Driver>(),
        std::make_shared<embeddedBinaryValidationUtility::Driver>(),
    });
}

}
