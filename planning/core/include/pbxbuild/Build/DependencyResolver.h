#ifndef pbxbuild_Build_DependencyResolver_h
#define pbxbuild_Build_DependencyResolver_h

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/DirectedGraph.h>
#include <pbxproj/pbxproj.h>

#include <ext/optional.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Build {

/// Decides which targets a request builds and which targets each must
/// follow: a scheme's build-action entries, or the targets of a lone
/// project, with their explicit dependencies (also through proxies into
/// other projects) and implicit ones (products used by Frameworks and Copy
/// Files phases).
class DependencyResolver {
private:
    Environment _buildEnvironment;

public:
    explicit DependencyResolver(Environment const &buildEnvironment);
    ~DependencyResolver();

public:
    Environment const &buildEnvironment() const { return _buildEnvironment; }

public:
    /// The targets of the context's scheme. An empty graph after an
    /// "error: " line when there is no scheme or build action.
    DirectedGraph<pbxproj::PBX::Target::shared_ptr>
    resolveSchemeDependencies(Context const &context) const;

    /// The targets of the context's lone project: all of them, the named
    /// ones, or the first. Names that match no target are skipped; when
    /// `unmatchedNames` is given they are appended there, in the order
    /// given, so the caller can refuse the build. An empty graph after an
    /// "error: " line for a workspace.
    DirectedGraph<pbxproj::PBX::Target::shared_ptr>
    resolveLegacyDependencies(
        Context const &context,
        bool allTargets,
        ext::optional<std::vector<std::string>> const &targetNames,
        std::vector<std::string> *unmatchedNames = nullptr) const;
};

}
}

#endif
