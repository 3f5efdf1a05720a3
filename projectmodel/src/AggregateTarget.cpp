#include <pbxproj/PBX/AggregateTarget.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

AggregateTarget::AggregateTarget() :
    Target(ISA::PBXAggregateTarget, Type::Aggregate)
{
}

char const *AggregateTarget::IsaName()
{
    return ISA::PBXAggregateTarget;
}

bool AggregateTarget::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Target::parse(context, dictionary, seen, false)) {
        return false;
    }

    /* "productName" is read a second time at this level; it lands in the
     * same field the base filled. */
    plist::Keys::Unpack unpack("AggregateTarget", dictionary, seen);
    plist::String const *productName = unpack.cast<plist::String>("productName");
    Read::Complete(context, &unpack, check);

    if (productName != nullptr) {
        _productName = productName->value();
    }
    return true;
}

}
}
