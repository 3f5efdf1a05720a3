#ifndef xcscheme_XC_ArchiveAction_h
#define xcscheme_XC_ArchiveAction_h

#include <xcscheme/XC/Action.h>

namespace xcscheme {
namespace XC {

/// How a scheme archives its product ("ArchiveAction").
class ArchiveAction : public Action {
private:
    bool _revealArchiverInOrganize;

public:
    ArchiveAction();
    ~ArchiveAction() override;

public:
    bool parse(plist::Dictionary const *dict) override;

public:
    /// Whether the archive is shown once made ("revealArchiveInOrganizer").
    bool revealArchiverInOrganize() const { return _revealArchiverInOrganize; }
};

}
}

#endif
