#ifndef ext_optional_h
#define ext_optional_h

#include <optional>

/// Values that may be absent. Every fallible reader and lookup returns one of
/// these instead of throwing.
namespace ext {
using std::optional;
using std::nullopt;
using std::make_optional;
}

#endif
