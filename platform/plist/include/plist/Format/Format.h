#ifndef plist_Format_Format_h
#define plist_Format_Format_h

#include <plist/Object.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plist {
namespace Format {

/// The interface every encoding provides, specialised per format type `T`
/// (`Any`, `ASCII`, `Binary`, `JSON`, `SimpleXML`, `XML`). Readers never
/// throw and never trust their input: malformed, truncated or hostile bytes
/// give a null object and an error text.
template<typename T>
class Format {
public:
    /// The format of `contents` when they are in this encoding, or null.
    static std::unique_ptr<T> Identify(std::vector<uint8_t> const &contents);
    /// The root value, or null and an error text.
    static std::pair<std::unique_ptr<Object>, std::string> Deserialize(std::vector<uint8_t> const &contents, T const &format);
    /// The bytes, or null and an error text (a value the format cannot hold).
    static std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Serialize(Object const *object, T const &format);
};

}
}

#endif
