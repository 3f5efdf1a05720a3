/*
 * Keeps one launch argument together with its on/off flag.
 */
#ifndef xcscheme_XC_CommandLineArgument_h
#define xcscheme_XC_CommandLineArgument_h

#include <string>

namespace plist {
class Dictionary;
}

namespace xcscheme {
namespace XC {

/// One argument passed to the launched program ("CommandLineArgument").
class CommandLineArgument {
private:
    bool _isEnabled;
    std::string _argument;

public:
    CommandLineArgument();

public:
    /// Always true.
    bool parse(plist::Dictionary const *dict);

public:
    bool isEnabled() const { return _isEnabled; }
    // Gives the text whatever the flag says, so a caller that wants only active arguments must
    // check isEnabled() itself.
    std::string const &argument() const { return _argument; }
};

}
}

#endif
