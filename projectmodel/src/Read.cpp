#include "Read.h"

#include <cstdio>

namespace pbxproj {
namespace Read {

void Complete(plist::Keys::Unpack *unpack, bool check)
{
    if (!unpack->complete(check)) {
        std::string text = unpack->errorText();
        fwrite(text.data(), 1, text.size(), stderr);
    }
}

}
}
