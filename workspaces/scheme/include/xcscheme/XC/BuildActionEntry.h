#ifndef xcscheme_XC_BuildActionEntry_h
#define xcscheme_XC_BuildActionEntry_h

#include <xcscheme/XC/BuildableReference.h>

#include <memory>

namespace xcscheme {
namespace XC {

/// One target of a build action and the actions it is built for.
class BuildActionEntry {
private:
    bool _buildForAnalyzing;
    bool _buildForArchiving;
    bool _buildForProfiling;
    bool _buildForRunning;
    bool _buildForTesting;
    std::shared_ptr<BuildableReference> _buildableReference;

public:
    BuildActionEntry();

public:
    /// False only when the buildable reference fails to parse.
    bool parse(plist::Dictionary const *dict);

public:
    bool buildForAnalyzing() const { return _buildForAnalyzing; }
    bool buildForArchiving() const { return _buildForArchiving; }
    bool buildForProfiling() const { return _buildForProfiling; }
    bool buildForRunning() const { return _buildForRunning; }
    bool buildForTesting() const { return _buildForTesting; }
    /// Null when the entry has no (single) "BuildableReference".
    std::shared_ptr<BuildableReference> const &buildableReference() const { return _buildableReference; }
};

}
}

#endif
