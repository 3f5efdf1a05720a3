/*
 * Carries the settings of one build phase that an embedded product brings along. There are no
 * setters: parse fills the private fields from a dictionary, and the getters hand them out
 * read-only. Since parse gives true even after reporting a problem, callers have to test each
 * field for presence instead of relying on the result.
 */
#ifndef pbxspec_PBX_BuildPhaseInjection_h
#define pbxspec_PBX_BuildPhaseInjection_h

#include <pbxsetting/Value.h>
#include <ext/optional.h>

#include <cstdint>
#include <string>

namespace plist { class Dictionary; }

namespace pbxspec {
namespace PBX {

/// A build phase to add when a product is embedded in another one.
class BuildPhaseInjection {
private:
    ext::optional<std::string> _buildPhase;
    ext::optional<std::string> _name;
    ext::optional<bool> _runOnlyForDeploymentPostprocessing;
    ext::optional<bool> _needsRunpathSearchPathForFrameworks;
    // Zero counts as set: an optional holding 0 is not empty, so test for presence before reading
    // the number.
    ext::optional<int32_t> _dstSubFolderSpec;
    ext::optional<pbxsetting::Value> _dstPath;

public:
    BuildPhaseInjection();

public:
    ext::optional<std::string> const &buildPhase() const { return _buildPhase; }
    ext::optional<std::string> const &name() const { return _name; }
    ext::optional<bool> const &runOnlyForDeploymentPostprocessing() const { return _runOnlyForDeploymentPostprocessing; }
    ext::optional<bool> const &needsRunpathSearchPathForFrameworks() const { return _needsRunpathSearchPathForFrameworks; }
    ext::optional<int32_t> const &dstSubFolderSpec() const { return _dstSubFolderSpec; }
    ext::optional<pbxsetting::Value> const &dstPath() const { return _dstPath; }

public:
    /// Reads one injection, reporting its own problems under
    /// "BuildPhaseInjection". Always true.
    bool parse(plist::Dictionary const *dictionary);
};

}
}

#endif
