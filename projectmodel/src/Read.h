#ifndef pbxproj_src_Read_h
#define pbxproj_src_Read_h

#include <plist/Keys/Unpack.h>

#include <cstdint>

namespace pbxproj {
namespace Read {

/// Finishes one level's reading: when the key reader has something to
/// report (a wrong type, or with `check` a key nobody read), its text goes to
/// standard error unchanged. The read goes on either way.
void Complete(plist::Keys::Unpack *unpack, bool check);

/// The low 32 bits of an integer read from a project file, as a signed value
/// (4294967297 gives 1).
inline int32_t Low32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

}
}

#endif
