/*
 * Keeps attribute values as pairs sorted once in the constructor, which gives values() and
 * serialize() an order independent of the map's hashing.
 */
#include <car/AttributeList.h>

#include "BigEndian.h"

#include <algorithm>

using car::AttributeList;

AttributeList::
AttributeList(std::unordered_map<car_attribute_identifier, uint16_t> const &values) :
    _values(values.begin(), values.end())
{
    // The map's keys are unique, so comparing pairs orders them by identifier alone.
    std::sort(_values.begin(), _values.end());
}

uint16_t AttributeList::
get(car_attribute_identifier identifier, uint16_t fallback) const
{
    for (auto const &value : _values) {
        if (value.first == identifier) {
            return value.second;
        }
    }
    return fallback;
}

bool AttributeList::
has(car_attribute_identifier identifier) const
{
    return std::any_of(_values.begin(), _values.end(), [identifier](auto const &value) { return value.first == identifier; });
}

// A list holding just scale (12) with value 2 becomes 00 01 00 0C 00 02: the count, the
// identifier, the value.
std::vector<uint8_t> AttributeList::
serialize() const
{
    std::vector<uint8_t> bytes;
    /* The identifier is 16 bits wide, so there are never more than 65536 values; 65536 itself cannot occur with distinct keys below 65536. */
    BigEndian::Append16(&bytes, static_cast<uint16_t>(_values.size()));
    for (auto const &value : _values) {
        BigEndian::Append16(&bytes, static_cast<uint16_t>(value.first));
        BigEndian::Append16(&bytes, value.second);
    }
    return bytes;
}
