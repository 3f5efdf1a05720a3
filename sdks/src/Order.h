#ifndef xcsdk_Order_h
#define xcsdk_Order_h

#include <ext/optional.h>

#include <string>

namespace xcsdk {

/// The order of platforms by description and of SDKs by canonical name: an
/// absent text before every present one, present texts bytewise ascending
/// (std::string compares as unsigned bytes, a prefix first).
inline bool OptionalTextLess(ext::optional<std::string> const &a, ext::optional<std::string> const &b)
{
    return b && (!a || *a < *b);
}

}

#endif
