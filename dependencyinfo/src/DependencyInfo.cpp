/*
 * Builds the lists either empty or as copies of the caller's vectors.
 */
#include <dependency/DependencyInfo.h>

using dependency::DependencyInfo;

DependencyInfo::
DependencyInfo()
{
}

DependencyInfo::
DependencyInfo(std::vector<std::string> const &inputs, std::vector<std::string> const &outputs) :
    _inputs(inputs),
    _outputs(outputs)
{
}
