/*
 * Builds renditions from key attributes and optional data. Size and scale start at zero, with
 * layout unset and no slices, until the caller sets them through the mutable accessors.
 */
#include <car/Rendition.h>

#include <utility>

using car::Rendition;

Rendition::Data::
Data(std::vector<uint8_t> const &data, Format format) :
    _data(data),
    _format(format)
{
}

Rendition::Data::
Data(std::vector<uint8_t> &&data, Format format) :
    _data(std::move(data)),
    _format(format)
{
}

Rendition::
Rendition(AttributeList const &attributes, ext::optional<Data> data) :
    _attributes(attributes),
    _data(std::move(data)),
    _width(0),
    _height(0),
    _scale(0.0)
{
}

Rendition Rendition::
Create(AttributeList const &attributes, ext::optional<Data> const &data)
{
    return Rendition(attributes, data);
}

Rendition Rendition::
Create(AttributeList const &attributes, ext::optional<Data> &&data)
{
    // Moving hands over the data's buffer, where the other overload copies it.
    return Rendition(attributes, std::move(data));
}
