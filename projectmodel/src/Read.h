#ifndef pbxproj_src_Read_h
#define pbxproj_src_Read_h

#include <plist/Keys/Unpack.h>

#include <cstdint>
#include <string>

namespace pbxproj {

class Context;

namespace Read {

/// Finishes one level's reading: when the key reader has something to
/// report (a wrong type, or with `check` a key nobody read), its lines go to
/// standard error through `context`, which writes each line once per load.
/// The read goes on either way.
void Complete(Context &context, plist::Keys::Unpack *unpack, bool check);

/// Consumes `key` without using it: Xcode writes it, and it means nothing
/// to a build (an editor's tab width, a comment).
void Skip(plist::Keys::Unpack *unpack, std::string const &key);

/// Consumes `key` without using it when its value is an empty array. Any
/// other value would change the build and is left unread, so that it is
/// reported.
void SkipEmpty(plist::Keys::Unpack *unpack, plist::Dictionary const *dictionary, std::string const &key);

/// The low 32 bits of an integer read from a project file, as a signed value
/// (4294967297 gives 1).
inline int32_t Low32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

}
}

#endif
