/*
 * Parses the linker keys of a tool specification on top of what Tool reads, and merges them with
 * those of a base linker. Both steps let Tool do its part first and stop if it fails, so the
 * linker fields change only after the tool part has succeeded.
 */
#include <pbxspec/PBX/Linker.h>
#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::Linker;
using pbxspec::PBX::Tool;

Linker::Linker()
{
}

Linker::~Linker()
{
}

Linker::shared_ptr Linker::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<Linker>(context, dictionary);
}

bool Linker::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // The check is held back from Tool and applied in the report below, once the linker keys have
    // been looked up too.
    if (!Tool::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("Linker", dictionary, seen);
    auto BF = unpack.cast<plist::Array>("BinaryFormats");
    auto DIF = unpack.cast<plist::String>("DependencyInfoFile");
    auto SIFL = unpack.coerce<plist::Boolean>("SupportsInputFileList");
    Read::Report(&unpack, check);

    Read::AssignStrings(&_binaryFormats, BF);
    Read::AssignValue(&_dependencyInfoFile, DIF);
    Read::AssignFlag(&_supportsInputFileList, SIFL);
    return true;
}

bool Linker::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<Linker>(base));
}

// Covers callers holding a Tool pointer. The type is compared again because a Tool need not be a
// Linker, and the cast itself would not notice.
bool Linker::inherit(Tool::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<Linker>(base));
}

bool Linker::inherit(shared_ptr const &base)
{
    // The explicit upcast picks Tool's own overload; a Linker pointer would convert equally well
    // to a Specification pointer.
    if (!Tool::inherit(std::static_pointer_cast<Tool>(base))) {
        return false;
    }
    _binaryFormats = Inherit::Combine(_binaryFormats, base->_binaryFormats);
    _dependencyInfoFile = Inherit::Override(_dependencyInfoFile, base->_dependencyInfoFile);
    _supportsInputFileList = Inherit::Override(_supportsInputFileList, base->_supportsInputFileList);
    return true;
}
