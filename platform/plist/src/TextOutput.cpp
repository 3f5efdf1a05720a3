#include "TextOutput.h"

#include "FormatLimits.h"

#include <plist/plist.h>

namespace plist {
namespace Format {

namespace {

size_t EstimateAt(Object const *object, size_t depth, size_t perValue, size_t perLevel)
{
    if (object == nullptr || depth > kMaxNestingDepth) {
        return 0;
    }
    size_t size = perValue + depth * perLevel;
    switch (object->type()) {
        case ObjectType::String:
            size += static_cast<String const *>(object)->value().size();
            break;
        case ObjectType::Data:
            size += static_cast<Data const *>(object)->value().size() * 3 / 2;
            break;
        case ObjectType::Array:
            for (auto const &element : *static_cast<Array const *>(object)) {
                size += EstimateAt(element.get(), depth + 1, perValue, perLevel);
            }
            break;
        case ObjectType::Dictionary: {
            auto dictionary = static_cast<Dictionary const *>(object);
            for (size_t i = 0; i < dictionary->count(); ++i) {
                size += perValue + (depth + 1) * perLevel + dictionary->key(i).size();
                size += EstimateAt(dictionary->value(i), depth + 1, perValue, perLevel);
            }
            break;
        }
        default:
            break;
    }
    return size;
}

}

size_t TextOutput::Estimate(Object const *object, size_t perValue, size_t perLevel)
{
    return EstimateAt(object, 0, perValue, perLevel) + 256;
}

}
}
