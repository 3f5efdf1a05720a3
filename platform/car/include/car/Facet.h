#ifndef car_Facet_h
#define car_Facet_h

#include <car/AttributeList.h>

#include <string>

namespace car {

/// A named asset of the compiled catalogue and the attributes that find its
/// renditions.
class Facet {
private:
    std::string _name;
    AttributeList _attributes;

private:
    Facet(std::string const &name, AttributeList const &attributes);

public:
    static Facet Create(std::string const &name, AttributeList const &attributes);

public:
    std::string const &name() const { return _name; }
    AttributeList const &attributes() const { return _attributes; }
};

}

#endif
