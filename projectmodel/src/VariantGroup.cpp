/*
 * Ties the variant group to its isa name and its BaseGroup type.
 */
#include <pbxproj/PBX/VariantGroup.h>
#include <pbxproj/ISA.h>

namespace pbxproj {
namespace PBX {

VariantGroup::VariantGroup() :
    BaseGroup(ISA::PBXVariantGroup, Type::VariantGroup)
{
}

char const *VariantGroup::IsaName()
{
    return ISA::PBXVariantGroup;
}

}
}
