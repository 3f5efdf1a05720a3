/*
 * Finds the icons of an icon set from file names, not from a list in its contents. After
 * Asset::load succeeds, load passes each directory entry to Icon::Parse, which takes the size and
 * scale from the name, and the accepted icons collect in _icons. The parse method accordingly
 * describes no property or list keys.
 */
#include <xcassets/Asset/IconSet.h>

#include "../Diagnostics.h"
#include "../KindReader.h"
#include "../NumberText.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

namespace xcassets {
namespace Asset {

IconSet::Icon::Icon(std::string path, double width, double height, ext::optional<Slot::Scale> scale) :
    path(std::move(path)),
    width(width),
    height(height),
    scale(scale)
{
}

ext::optional<IconSet::Icon> IconSet::Icon::Parse(std::string const &path)
{
    if (libutil::FSUtil::GetFileExtension(path) != "png") {
        PrintWarning("icon is not png");
        return ext::nullopt;
    }

    std::string base = libutil::FSUtil::GetBaseNameWithoutExtension(path);
    std::string::size_type underscore = base.find('_');
    if (underscore == std::string::npos || base.substr(0, underscore) != "icon") {
        PrintWarning("malformed icon name");
        return ext::nullopt;
    }
    std::string::size_type x = base.find('x', underscore);
    if (x == std::string::npos) {
        PrintWarning("malformed icon name");
        return ext::nullopt;
    }
    std::string::size_type at = base.find('@', x);

    std::string widthText = base.substr(underscore + 1, x - underscore - 1);
    std::string heightText = at == std::string::npos ? base.substr(x + 1) : base.substr(x + 1, at - x - 1);
    ext::optional<double> width = ReadWholeReal(widthText);
    if (!width) {
        PrintWarning("width not a number " + widthText);
        return ext::nullopt;
    }
    ext::optional<double> height = ReadWholeReal(heightText);
    if (!height) {
        PrintWarning("height not a number " + heightText);
        return ext::nullopt;
    }

    // The scale stays unset when the name has no '@'. One that is present but does not parse
    // rejects the whole icon, with no further warning printed here.
    ext::optional<Slot::Scale> scale;
    if (at != std::string::npos) {
        scale = Slot::Scale::Parse(base.substr(at + 1));
        if (!scale) {
            return ext::nullopt;
        }
    }
    return Icon(path, *width, *height, scale);
}

IconSet::IconSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

IconSet::~IconSet()
{
}

bool IconSet::load(libutil::Filesystem const *filesystem)
{
    // A failed base load returns before the directory is read, so no icons are added.
    if (!Asset::load(filesystem)) {
        return false;
    }
    // An entry that Icon::Parse rejects is skipped and does not fail the load. Accepted icons keep
    // the order in which readDirectory hands them over.
    filesystem->readDirectory(path(), false, [&](std::string const &entry) {
        if (ext::optional<Icon> icon = Icon::Parse(path() + "/" + entry)) {
            _icons.push_back(std::move(*icon));
        }
    });
    return true;
}

bool IconSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<IconSet> const description = [] {
        KindDescription<IconSet> d;
        d.reader = "IconSet";
        d.warnsOnChildren = true;
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
