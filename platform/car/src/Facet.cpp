/*
 * Builds a facet from copies of its name and attributes; Create reaches the private constructor.
 */
#include <car/Facet.h>

using car::Facet;

Facet::
Facet(std::string const &name, AttributeList const &attributes) :
    _name(name),
    _attributes(attributes)
{
}

Facet Facet::
Create(std::string const &name, AttributeList const &attributes)
{
    return Facet(name, attributes);
}
