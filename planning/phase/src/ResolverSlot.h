#ifndef pbxbuild_Phase_ResolverSlot_h
#define pbxbuild_Phase_ResolverSlot_h

#include <memory>

namespace pbxbuild {
namespace Phase {

/* The resolver in `slot`, made by `create` when the slot is empty; a
 * failed creation leaves it empty, so the next request tries again. */
template<typename T, typename Create>
T *
ResolverSlot(std::shared_ptr<T> *slot, Create const &create)
{
    if (*slot == nullptr) {
        *slot = std::shared_ptr<T>(create());
    }
    return slot->get();
}

}
}

#endif
