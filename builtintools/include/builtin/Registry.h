#ifndef builtin_Registry_h
#define builtin_Registry_h

#include <builtin/Driver.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace builtin {

/// The built-in tools by name. Fixed once created; the drivers are shared
/// with whoever asks for them.
class Registry {
private:
    std::unordered_map<std::string, std::shared_ptr<Driver>> _drivers;

public:
    explicit Registry(std::unordered_map<std::string, std::shared_ptr<Driver>> const &drivers);

public:
    /// The driver registered under exactly `name`, or null.
    std::shared_ptr<Driver> driver(std::string const &name) const;

public:
    /// A registry of `drivers` under their own names; of two drivers with
    /// the same name the first in the list is kept.
    static Registry Create(std::vector<std::shared_ptr<Driver>> const &drivers);

    /// A registry of all nine built-in tools.
    static Registry Default();
};

}

#endif
