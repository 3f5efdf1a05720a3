/*
 * Turns a workspace folder into a loaded item tree: it reads the contents file, deserializes the
 * XML, parses the root element through a temporary group and then derives the folder paths. A step
 * that fails ends the load with null, so callers never see a half-filled object. The paths come
 * from the resolved contents path rather than the one passed in, so items of a workspace opened
 * through a link resolve beside the real folder.
 */
#include <xcworkspace/XC/Workspace.h>

#include "AttributeText.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Dictionary.h>
#include <plist/Format/Format.h>
#include <plist/Format/Formats.h>

#include <cstdio>

namespace xcworkspace {
namespace XC {

Workspace::Workspace() = default;

Workspace::~Workspace() = default;

bool Workspace::parse(plist::Dictionary const *dict)
{
    auto root = dict->value<plist::Dictionary>("Workspace");
    if (root == nullptr) {
        return false;
    }

    ext::optional<std::string> version = detail::AttributeText(root, "version");
    if (version && *version != "1.0") {
        fprintf(stderr, "warning: xcode workspace version %s may be unsupported\n", version->c_str());
    }

    /* The root element reads like a group; only its items are kept. */
    Group top;
    if (!top.parse(root)) {
        return false;
    }
    // The items must leave the group before it is destroyed on return; taking them also resets
    // their parents to null.
    _items = top.takeItems();
    return true;
}

std::shared_ptr<Workspace> Workspace::Open(libutil::Filesystem const *filesystem, std::string const &path)
{
    if (path.empty()) {
        return nullptr;
    }

    std::string const contentsPath = path + "/contents.xcworkspacedata";
    if (!filesystem->isReadable(contentsPath)) {
        return nullptr;
    }
    std::string const realPath = filesystem->resolvePath(contentsPath);
    if (realPath.empty()) {
        return nullptr;
    }

    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, realPath)) {
        return nullptr;
    }

    auto format = plist::Format::Format<plist::Format::SimpleXML>::Identify(contents);
    if (format == nullptr) {
        return nullptr;
    }
    auto result = plist::Format::Format<plist::Format::SimpleXML>::Deserialize(contents, *format);
    auto dict = plist::CastTo<plist::Dictionary>(result.first.get());
    if (dict == nullptr) {
        return nullptr;
    }

    std::shared_ptr<Workspace> workspace(new Workspace());
    if (!workspace->parse(dict)) {
        return nullptr;
    }

    workspace->_contentsPath = realPath;
    // "/p/App.xcworkspace/contents.xcworkspacedata" gives "/p/App.xcworkspace", then "/p" and
    // "App". The last two are derived from the workspace path, so it has to be set first.
    workspace->_workspacePath = libutil::FSUtil::GetDirectoryName(realPath);
    workspace->_containerDirectory = libutil::FSUtil::GetDirectoryName(workspace->_workspacePath);
    workspace->_name = libutil::FSUtil::GetBaseNameWithoutExtension(workspace->_workspacePath);
    return workspace;
}

}
}
