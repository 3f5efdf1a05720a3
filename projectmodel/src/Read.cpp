/*
 * Implements the small steps with which parse methods close a level of keys; taking a key's value
 * is what marks it as read, so the result can be dropped.
 */
#include "Read.h"

#include <pbxproj/Context.h>

namespace pbxproj {
namespace Read {

void Complete(Context &context, plist::Keys::Unpack *unpack, bool check)
{
    if (!unpack->complete(check)) {
        context.report(unpack->errorText());
    }
}

void Skip(plist::Keys::Unpack *unpack, std::string const &key)
{
    unpack->value(key);
}

void SkipEmpty(plist::Keys::Unpack *unpack, plist::Dictionary const *dictionary, std::string const &key)
{
    // A null dictionary, or a value that is not an array, leaves the key unread.
    plist::Array const *array = dictionary != nullptr ? dictionary->value<plist::Array>(key) : nullptr;
    if (array != nullptr && array->count() == 0) {
        unpack->value(key);
    }
}

}
}
