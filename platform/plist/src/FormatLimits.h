#ifndef plist_FormatLimits_h
#define plist_FormatLimits_h

#include <cstddef>

namespace plist {
namespace Format {

/// The deepest nesting of containers (or, for plain XML documents, of
/// elements) that the readers accept and the writers produce. Value trees are
/// walked and destroyed recursively, so hostile input must not nest deeper.
constexpr size_t kMaxNestingDepth = 512;

}
}

#endif
