#ifndef xcscheme_XC_LocationScenarioReference_h
#define xcscheme_XC_LocationScenarioReference_h

#include <cstdint>
#include <string>

namespace plist {
class Dictionary;
}

namespace xcscheme {
namespace XC {

/// The simulated location of a launch ("LocationScenarioReference").
class LocationScenarioReference {
private:
    std::string _identifier;
    int32_t _referenceType;

public:
    LocationScenarioReference();

public:
    /// Always true.
    bool parse(plist::Dictionary const *dict);

public:
    std::string const &identifier() const { return _identifier; }
    /// 0 when absent or not a 32-bit decimal.
    int32_t referenceType() const { return _referenceType; }
};

}
}

#endif
