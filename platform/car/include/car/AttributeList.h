#ifndef car_AttributeList_h
#define car_AttributeList_h

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

/// The attributes that key facets and renditions in a compiled catalogue.
enum car_attribute_identifier : uint16_t {
    car_attribute_identifier_scale = 12,
    car_attribute_identifier_idiom = 15,
    car_attribute_identifier_identifier = 17,
};

namespace car {

/// A set of 16-bit attribute values, each under its identifier, kept sorted
/// by identifier so it is written the same way every time.
class AttributeList {
private:
    std::vector<std::pair<car_attribute_identifier, uint16_t>> _values;

public:
    explicit AttributeList(std::unordered_map<car_attribute_identifier, uint16_t> const &values);

public:
    /// The values, ascending by identifier.
    std::vector<std::pair<car_attribute_identifier, uint16_t>> const &values() const { return _values; }
    /// The value under `identifier`, or `fallback` when there is none.
    uint16_t get(car_attribute_identifier identifier, uint16_t fallback = 0) const;
    bool has(car_attribute_identifier identifier) const;

public:
    /// The encoded list: a 16-bit count, then per value the identifier and
    /// the value, all 16-bit big-endian.
    std::vector<uint8_t> serialize() const;
};

}

#endif
