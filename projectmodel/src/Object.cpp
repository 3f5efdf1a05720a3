/*
 * Holds the isa string and starts the chain of parse calls in which each class reads its keys
 * after its base.
 */
#include <pbxproj/PBX/Object.h>
#include <pbxproj/Context.h>

#include "Read.h"

#include <cstring>

namespace pbxproj {
namespace PBX {

Object::Object(char const *isa) :
    _isa(isa)
{
}

Object::~Object() = default;

bool Object::isa(std::string const &isa) const
{
    return isa == _isa;
}

bool Object::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    plist::Keys::Unpack unpack("Object", dictionary, seen);
    // The value is not used, but unless it is taken here the final check would report the key as
    // unread.
    unpack.cast<plist::String>("isa");
    /* Xcode keeps a comment the user typed in the inspector of any object. */
    Read::Skip(&unpack, "comments");
    Read::Complete(context, &unpack, check);
    return true;
}

bool Object::parseObject(Context &context, plist::Dictionary const *dictionary)
{
    return parse(context, dictionary, context.seenKeys(), true);
}

}
}
