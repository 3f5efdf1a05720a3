#ifndef xcworkspace_AttributeText_h
#define xcworkspace_AttributeText_h

#include <ext/optional.h>

#include <string>

namespace plist {
class Dictionary;
}

namespace xcworkspace {
namespace detail {

/// The text of the attribute `key`. The XML reader types attribute values
/// ("12" arrives as an integer, "YES" as a boolean), but the workspace's
/// attributes are all text, so typed values are turned back into the text
/// they were read from. Empty when absent or of another type.
ext::optional<std::string> AttributeText(plist::Dictionary const *dict, std::string const &key);

}
}

#endif
