/*
 * Keeps one key and value pair with its on/off flag, filled by parse() and read-only afterwards.
 */
#ifndef xcscheme_XC_AdditionalOption_h
#define xcscheme_XC_AdditionalOption_h

#include <string>

namespace plist {
class Dictionary;
}

namespace xcscheme {
namespace XC {

/// One diagnostic option of a launch ("AdditionalOption").
class AdditionalOption {
private:
    bool _isEnabled;
    std::string _key;
    std::string _value;

public:
    AdditionalOption();

public:
    /// Always true.
    bool parse(plist::Dictionary const *dict);

public:
    bool isEnabled() const { return _isEnabled; }
    // The reference points into this object and is valid only as long as it lives.
    std::string const &key() const { return _key; }
    std::string const &value() const { return _value; }
};

}
}

#endif
