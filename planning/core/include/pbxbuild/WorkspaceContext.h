#ifndef pbxbuild_WorkspaceContext_h
#define pbxbuild_WorkspaceContext_h

#include <pbxbuild/DerivedDataHash.h>
#include <pbxproj/pbxproj.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/XC/Config.h>
#include <xcscheme/SchemeGroup.h>
#include <xcscheme/XC/Scheme.h>
#include <xcworkspace/XC/Workspace.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace libutil { class Filesystem; }

namespace pbxbuild {

/// Everything one build loads before it plans: the workspace or lone
/// project, the projects they reference (transitively), the scheme groups
/// of the workspace and of every project, and the base-configuration files
/// of every build configuration.
class WorkspaceContext {
public:
    typedef std::unordered_map<std::string, pbxproj::PBX::Project::shared_ptr> ProjectMap;
    typedef std::unordered_map<pbxproj::XC::BuildConfiguration::shared_ptr, pbxsetting::XC::Config> ConfigMap;

private:
    std::string _basePath;
    DerivedDataHash _derivedDataHash;
    std::shared_ptr<xcworkspace::XC::Workspace> _workspace;
    pbxproj::PBX::Project::shared_ptr _project;
    std::vector<std::shared_ptr<xcscheme::SchemeGroup>> _schemeGroups;
    ProjectMap _projects;
    ConfigMap _configs;
    /* Each refused configuration with why its file was refused. */
    std::unordered_map<pbxproj::XC::BuildConfiguration::shared_ptr, std::string> _refusedConfigs;
    /* The keys of the projects and the configurations with a loaded file,
     * in the order they were read. */
    std::vector<std::string> _projectOrder;
    std::vector<pbxproj::XC::BuildConfiguration::shared_ptr> _configOrder;

public:
    WorkspaceContext(
        std::string const &basePath,
        DerivedDataHash const &derivedDataHash,
        std::shared_ptr<xcworkspace::XC::Workspace> const &workspace,
        pbxproj::PBX::Project::shared_ptr const &project,
        std::vector<std::shared_ptr<xcscheme::SchemeGroup>> const &schemeGroups,
        ProjectMap const &projects,
        ConfigMap configs);

public:
    /// The folder holding the workspace or the lone project.
    std::string const &basePath() const { return _basePath; }
    DerivedDataHash const &derivedDataHash() const { return _derivedDataHash; }
    /// Null for a lone-project build.
    std::shared_ptr<xcworkspace::XC::Workspace> const &workspace() const { return _workspace; }
    /// The lone project; null for a workspace build.
    pbxproj::PBX::Project::shared_ptr const &project() const { return _project; }
    /// The workspace's group first, then one per loaded project.
    std::vector<std::shared_ptr<xcscheme::SchemeGroup>> const &schemeGroups() const { return _schemeGroups; }
    /// Every loaded project under its normalised `projectFilePath`.
    ProjectMap const &projects() const { return _projects; }
    /// The loaded base-configuration file of each build configuration.
    ConfigMap const &configs() const { return _configs; }
    /// When the base-configuration file of `configuration` was refused
    /// outright (it cannot be read, or is not text), so that a target built
    /// with it must fail rather than go on without its settings: why, ready
    /// to follow "error: ". Null otherwise. Loading printed nothing of it:
    /// only a target that uses it is to fail.
    std::string const *refusedConfig(pbxproj::XC::BuildConfiguration::shared_ptr const &configuration) const
    {
        auto found = _refusedConfigs.find(configuration);
        return found != _refusedConfigs.end() ? &found->second : nullptr;
    }

public:
    /// The loaded project whose normalised path equals the normalised
    /// `path`; null when none.
    pbxproj::PBX::Project::shared_ptr project(std::string const &path) const;

    /// The first scheme named `name` in `schemeGroups` order; null when none.
    std::shared_ptr<xcscheme::XC::Scheme> scheme(std::string const &name) const;

    /// Every file read to make the context: the workspace contents, the
    /// project files, the scheme files and the configuration files with
    /// all they include; also the paths of optional includes that were
    /// missing, whose creation would change the settings. The projects
    /// and the configuration files come in the order they were read
    /// (sorted by path for a context made with the constructor), so the
    /// same files give the same list on every run.
    std::vector<std::string> loadedFilePaths() const;

public:
    /// Loads a workspace build. Never fails: what does not load is left out.
    static WorkspaceContext Workspace(
        libutil::Filesystem const *filesystem,
        std::string const &userName,
        pbxsetting::Environment const &baseEnvironment,
        std::shared_ptr<xcworkspace::XC::Workspace> const &workspace);

    /// Loads a lone-project build. Never fails.
    static WorkspaceContext Project(
        libutil::Filesystem const *filesystem,
        std::string const &userName,
        pbxsetting::Environment const &baseEnvironment,
        pbxproj::PBX::Project::shared_ptr const &project);
};

}

#endif
