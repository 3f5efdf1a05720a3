#ifndef xcworkspace_XC_FileRef_h
#define xcworkspace_XC_FileRef_h

#include <xcworkspace/XC/GroupItem.h>

namespace xcworkspace {
namespace XC {

/// A reference to a project or another file of a workspace.
class FileRef : public GroupItem {
public:
    FileRef();
    ~FileRef() override;
};

}
}

#endif
