/*
 * Normalizes each path, then drops repeats through a set while the vector keeps the order.
 */
#include "NormalOutputs.h"

#include <libutil/FSUtil.h>

#include <unordered_set>

namespace xcexecution {

std::vector<std::string> NormalOutputs(std::vector<std::string> const &outputs)
{
    std::vector<std::string> normal;
    normal.reserve(outputs.size());
    std::unordered_set<std::string> seen;
    for (std::string const &output : outputs) {
        std::string path = libutil::FSUtil::NormalizePath(output);
        // The set takes a copy, so `path` can still be moved afterwards.
        if (seen.insert(path).second) {
            normal.push_back(std::move(path));
        }
    }
    return normal;
}

}
