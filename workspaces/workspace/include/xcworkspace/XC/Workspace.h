#ifndef xcworkspace_XC_Workspace_h
#define xcworkspace_XC_Workspace_h

#include <xcworkspace/XC/FileRef.h>
#include <xcworkspace/XC/Group.h>
#include <xcworkspace/XC/GroupItem.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil {
class Filesystem;
}

namespace xcworkspace {
namespace XC {

/// A loaded `contents.xcworkspacedata`: the top-level items of the
/// workspace's group tree and the folders it lives in. Exists only fully
/// loaded and is never changed afterwards.
class Workspace {
private:
    std::string _workspacePath;
    std::string _contentsPath;
    std::string _containerDirectory;
    std::string _name;
    std::vector<std::shared_ptr<GroupItem>> _items;

private:
    Workspace();

public:
    ~Workspace();

public:
    /// Loads the workspace folder at `path`. Null, without a message, when
    /// the contents file is missing, unreadable, not an XML document or has
    /// no "Workspace" element.
    static std::shared_ptr<Workspace> Open(libutil::Filesystem const *filesystem, std::string const &path);

    /// Fills `items` from the document value; false when there is no
    /// "Workspace" element. A version other than "1.0" only warns.
    bool parse(plist::Dictionary const *dict);

public:
    /// The canonical workspace folder.
    std::string const &workspacePath() const { return _workspacePath; }
    /// The canonical path of the contents file that was read.
    std::string const &contentsPath() const { return _contentsPath; }
    /// The folder that holds the workspace folder.
    std::string const &containerDirectory() const { return _containerDirectory; }
    /// The workspace folder's name without its extension.
    std::string const &name() const { return _name; }
    std::vector<std::shared_ptr<GroupItem>> const &items() const { return _items; }
};

}
}

#endif
