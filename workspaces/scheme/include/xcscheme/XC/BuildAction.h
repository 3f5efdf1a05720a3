/*
 * Extends the common action with two build switches and a list of entries, all filled by parse()
 * and then only read. Each entry pairs a target with the actions it is built for.
 */
#ifndef xcscheme_XC_BuildAction_h
#define xcscheme_XC_BuildAction_h

#include <xcscheme/XC/Action.h>
#include <xcscheme/XC/BuildActionEntry.h>

#include <memory>
#include <vector>

namespace xcscheme {
namespace XC {

/// What a scheme builds, and how ("BuildAction").
class BuildAction : public Action {
private:
    bool _buildImplicitDependencies;
    bool _parallelizeBuildables;
    // Shared pointers, so a caller may keep an entry after this action is gone.
    std::vector<std::shared_ptr<BuildActionEntry>> _buildActionEntries;

public:
    BuildAction();
    ~BuildAction() override;

public:
    bool parse(plist::Dictionary const *dict) override;

public:
    bool buildImplicitDependencies() const { return _buildImplicitDependencies; }
    bool parallelizeBuildables() const { return _parallelizeBuildables; }
    /// In document order.
    std::vector<std::shared_ptr<BuildActionEntry>> const &buildActionEntries() const { return _buildActionEntries; }
};

}
}

#endif
