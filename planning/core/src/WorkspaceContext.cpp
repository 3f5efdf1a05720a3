/*
 * Loading for one build. Projects are loaded in waves: the workspace's (or
 * the lone) projects, then every project those reference, and so on. A
 * project whose normalised path is already loaded is not opened again, so
 * projects that reference each other in a cycle load once and the waves end.
 */

#include <pbxbuild/WorkspaceContext.h>

#include <libutil/FSUtil.h>

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>

namespace pbxbuild {

namespace {

using ProjectList = std::vector<pbxproj::PBX::Project::shared_ptr>;

/* The normalised paths of the projects loaded so far. */
class LoadedProjects {
private:
    // For a project opened here, holds both its own path and the path it was requested by, each
    // normalised.
    std::unordered_set<std::string> _paths;

public:
    bool contains(std::string const &path) const
    {
        return _paths.count(libutil::FSUtil::NormalizePath(path)) != 0;
    }

    // For a project the caller has already opened. Without this entry, a nested project referring
    // back to it would load it a second time.
    void add(pbxproj::PBX::Project::shared_ptr const &project)
    {
        _paths.insert(libutil::FSUtil::NormalizePath(project->projectFilePath()));
    }

    /* Opens `path` unless that project is loaded; records what opened. */
    pbxproj::PBX::Project::shared_ptr open(libutil::Filesystem const *filesystem, std::string const &path)
    {
        if (contains(path)) {
            return nullptr;
        }
        pbxproj::PBX::Project::shared_ptr project = pbxproj::PBX::Project::Open(filesystem, path);
        // The project's own path can differ from the requested one. When it is already in the set,
        // the insert fails and the new copy is dropped, so one project is not loaded as two
        // objects. Callers see the same null for a failed open and for a repeat.
        if (project == nullptr || !_paths.insert(libutil::FSUtil::NormalizePath(project->projectFilePath())).second) {
            return nullptr;
        }
        // Records the requested spelling as well, so that the next request by it stops at the
        // check above without opening the file.
        _paths.insert(libutil::FSUtil::NormalizePath(path));
        return project;
    }
};

// Walks depth first in the order of the items, which makes projects open in the order the
// workspace lists them. The visitor gets file references only; groups are just descended into.
void IterateWorkspaceItem(
    std::shared_ptr<xcworkspace::XC::GroupItem> const &item,
    std::function<void(std::shared_ptr<xcworkspace::XC::GroupItem> const &)> const &visitor)
{
    switch (item->type()) {
        case xcworkspace::XC::GroupItem::Type::Group: {
            auto group = std::static_pointer_cast<xcworkspace::XC::Group>(item);
            for (std::shared_ptr<xcworkspace::XC::GroupItem> const &child : group->items()) {
                IterateWorkspaceItem(child, visitor);
            }
            break;
        }
        case xcworkspace::XC::GroupItem::Type::FileRef:
            visitor(item);
            break;
    }
}

/* What loading the base configurations found beyond the files: the
 * configurations whose file was refused, with why, and the paths whose
 * warnings were printed (configurations sharing one file report it once). */
struct ConfigProblems {
    // The text is the loader's error. It is kept here instead of printed, and the finished context
    // takes over the whole map.
    std::unordered_map<pbxproj::XC::BuildConfiguration::shared_ptr, std::string> refused;
    std::unordered_set<std::string> reported;
};

// Adds to the maps and never clears them, so it can be called for one list after another. A null
// list adds nothing.
void LoadConfigurationFiles(
    libutil::Filesystem const *filesystem,
    pbxproj::XC::ConfigurationList::shared_ptr const &configurationList,
    pbxsetting::Environment const &environment,
    WorkspaceContext::ConfigMap *configs,
    std::vector<pbxproj::XC::BuildConfiguration::shared_ptr> *configOrder,
    ConfigProblems *problems)
{
    if (configurationList == nullptr) {
        return;
    }
    for (pbxproj::XC::BuildConfiguration::shared_ptr const &configuration : configurationList->buildConfigurations()) {
        // A configuration without a base file gets no entry at all, which differs from a refused
        // one: its targets build without a file level. The other two checks keep a configuration
        // from being loaded twice.
        if (configuration->baseConfigurationReference() == nullptr || configs->count(configuration) != 0 || problems->refused.count(configuration) != 0) {
            continue;
        }
        // The reference may resolve to text that still holds build settings, so it is expanded
        // with the environment that has the owning project's settings in front.
        std::string path = environment.expand(configuration->baseConfigurationReference()->resolve());
        pbxsetting::XC::Config::Diagnostics diagnostics;
        ext::optional<pbxsetting::XC::Config> config = pbxsetting::XC::Config::Load(filesystem, environment, path, &diagnostics);
        /* A file that cannot be read at all fails the targets using it:
         * building them without its settings would give another product.
         * They report it; a target not built says nothing of it. */
        if (config) {
            // Two configurations naming the same path each load it and get their own entry, but
            // only the first prints the warnings.
            if (problems->reported.insert(path).second) {
                diagnostics.print();
            }
            // The map and the order list must grow together: the map is keyed by pointer, so its
            // own iteration order says nothing about load order.
            configs->emplace(configuration, std::move(*config));
            configOrder->push_back(configuration);
        } else {
            problems->refused.emplace(configuration, diagnostics.error);
        }
    }
}

// On entry `projects` holds the starting projects; on return it also holds every nested project
// that was opened, level by level. If A references B and C, and B references D, the waves are {A},
// {B, C} and {D}, and the list ends as A, B, C, D.
void LoadNestedProjects(
    libutil::Filesystem const *filesystem,
    pbxsetting::Environment const &baseEnvironment,
    LoadedProjects *loaded,
    ProjectList *projects,
    WorkspaceContext::ConfigMap *configs,
    std::vector<pbxproj::XC::BuildConfiguration::shared_ptr> *configOrder,
    ConfigProblems *problems)
{
    // A copy, because `projects` itself grows at the end of each pass.
    ProjectList wave = *projects;
    while (!wave.empty()) {
        ProjectList opened;
        for (pbxproj::PBX::Project::shared_ptr const &project : wave) {
            // Started afresh for each project, so that one project's settings can't affect how
            // another's paths expand.
            pbxsetting::Environment environment = baseEnvironment;
            environment.insertFront(project->settings(), false);

            LoadConfigurationFiles(filesystem, project->buildConfigurationList(), environment, configs, configOrder, problems);
            for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
                LoadConfigurationFiles(filesystem, target->buildConfigurationList(), environment, configs, configOrder, problems);
            }

            for (pbxproj::PBX::Project::ProjectReference const &reference : project->projectReferences()) {
                if (reference.projectRef() == nullptr) {
                    continue;
                }
                std::string path = environment.expand(reference.projectRef()->resolve());
                // Null means already loaded or not openable; either way the reference adds nothing
                // to the next wave. This is what ends a cycle: when B refers back to A, A is not
                // opened again.
                if (pbxproj::PBX::Project::shared_ptr nested = loaded->open(filesystem, path)) {
                    opened.push_back(nested);
                }
            }
        }
        // The append must come before the move, which gives up the contents of `opened`.
        projects->insert(projects->end(), opened.begin(), opened.end());
        wave = std::move(opened);
    }
}

// Appends one group per project in load order, after any group already in the list. Projects for
// which no group opens are skipped.
void LoadProjectSchemes(
    libutil::Filesystem const *filesystem,
    std::string const &userName,
    ProjectList const &projects,
    std::vector<std::shared_ptr<xcscheme::SchemeGroup>> *schemeGroups)
{
    for (pbxproj::PBX::Project::shared_ptr const &project : projects) {
        auto group = xcscheme::SchemeGroup::Open(filesystem, userName, project->containerDirectory(), project->projectFilePath(), project->name());
        if (group != nullptr) {
            schemeGroups->push_back(group);
        }
    }
}

// The keys must be normalised just as in ProjectKeys and in the lookup by path, or entries would
// not be found.
WorkspaceContext::ProjectMap CreateProjectMap(ProjectList const &projects)
{
    WorkspaceContext::ProjectMap map;
    for (pbxproj::PBX::Project::shared_ptr const &project : projects) {
        map.emplace(libutil::FSUtil::NormalizePath(project->projectFilePath()), project);
    }
    return map;
}

// Keeps the load order, which the unordered map loses; loadedFilePaths later uses these keys to
// restore it.
std::vector<std::string> ProjectKeys(ProjectList const &projects)
{
    std::vector<std::string> keys;
    for (pbxproj::PBX::Project::shared_ptr const &project : projects) {
        keys.push_back(libutil::FSUtil::NormalizePath(project->projectFilePath()));
    }
    return keys;
}

/* The entries of `map` whose keys `order` lists, in that order, then the
 * others ordered by `less`: the same files come out in the same order
 * whatever the map's keys hash to (a configuration's address). */
template<typename Map, typename Less>
std::vector<typename Map::const_iterator> InOrder(Map const &map, std::vector<typename Map::key_type> const &order, Less less)
{
    // Iterators into `map` are collected, not copies, so the map must stay unchanged while the
    // result is in use.
    std::vector<typename Map::const_iterator> entries;
    std::unordered_set<typename Map::key_type> taken;
    for (typename Map::key_type const &key : order) {
        auto found = map.find(key);
        // A key missing from the map is passed over, and a repeated key counts once.
        if (found != map.end() && taken.insert(key).second) {
            entries.push_back(found);
        }
    }
    size_t ordered = entries.size();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (taken.count(it->first) == 0) {
            entries.push_back(it);
        }
    }
    // Sorts only the tail, leaving the listed entries in their given order. With keys a, b, c, d
    // in the map, an order of c, a and a comparison by key, the result is c, a, b, d.
    std::sort(entries.begin() + ordered, entries.end(), [&](auto const &a, auto const &b) { return less(*a, *b); });
    return entries;
}

}

// The refused configurations and the two order lists are not parameters: Workspace and Project
// assign them after construction. Without the order lists, loadedFilePaths falls back to sorting
// all entries.
WorkspaceContext::WorkspaceContext(
    std::string const &basePath,
    DerivedDataHash const &derivedDataHash,
    std::shared_ptr<xcworkspace::XC::Workspace> const &workspace,
    pbxproj::PBX::Project::shared_ptr const &project,
    std::vector<std::shared_ptr<xcscheme::SchemeGroup>> const &schemeGroups,
    ProjectMap const &projects,
    ConfigMap configs) :
    _basePath(basePath),
    _derivedDataHash(derivedDataHash),
    _workspace(workspace),
    _project(project),
    _schemeGroups(schemeGroups),
    _projects(projects),
    _configs(std::move(configs))
{
}

// Accepts any spelling that normalises to a loaded project's path; returns null for the rest.
pbxproj::PBX::Project::shared_ptr WorkspaceContext::project(std::string const &path) const
{
    auto it = _projects.find(libutil::FSUtil::NormalizePath(path));
    return it != _projects.end() ? it->second : nullptr;
}

// The first group that knows the name wins. In a workspace the workspace's own group comes first,
// then those of the projects in load order, so a workspace scheme hides a project scheme of the
// same name.
std::shared_ptr<xcscheme::XC::Scheme> WorkspaceContext::scheme(std::string const &name) const
{
    for (std::shared_ptr<xcscheme::SchemeGroup> const &group : _schemeGroups) {
        if (std::shared_ptr<xcscheme::XC::Scheme> scheme = group->scheme(name)) {
            return scheme;
        }
    }
    return nullptr;
}

// Lists the workspace, then project files, schemes and configuration files. Paths are not made
// unique: a file loaded for two configurations appears once for each.
std::vector<std::string> WorkspaceContext::loadedFilePaths() const
{
    std::vector<std::string> paths;
    // Null when the context was made from a lone project.
    if (_workspace != nullptr) {
        paths.push_back(_workspace->contentsPath());
    }
    auto byKey = [](auto const &a, auto const &b) { return a.first < b.first; };
    for (auto const &entry : InOrder(_projects, _projectOrder, byKey)) {
        paths.push_back(entry->second->pbxprojPath());
    }
    for (std::shared_ptr<xcscheme::SchemeGroup> const &group : _schemeGroups) {
        for (std::shared_ptr<xcscheme::XC::Scheme> const &scheme : group->schemes()) {
            paths.push_back(scheme->path());
        }
    }
    // Configurations are keyed by pointer, which gives no stable order, so any not in the order
    // list are compared by their file paths instead.
    auto byFiles = [](auto const &a, auto const &b) { return a.second.filePaths() < b.second.filePaths(); };
    for (auto const &entry : InOrder(_configs, _configOrder, byFiles)) {
        std::vector<std::string> const &configPaths = entry->second.filePaths();
        paths.insert(paths.end(), configPaths.begin(), configPaths.end());
    }
    return paths;
}

// The steps depend on each other: the workspace's projects seed the nested loading, and only then
// is the project list complete enough for schemes, the project map and the key order.
WorkspaceContext WorkspaceContext::Workspace(
    libutil::Filesystem const *filesystem,
    std::string const &userName,
    pbxsetting::Environment const &baseEnvironment,
    std::shared_ptr<xcworkspace::XC::Workspace> const &workspace)
{
    std::vector<std::shared_ptr<xcscheme::SchemeGroup>> schemeGroups;
    auto group = xcscheme::SchemeGroup::Open(filesystem, userName, workspace->containerDirectory(), workspace->workspacePath(), workspace->name());
    if (group != nullptr) {
        schemeGroups.push_back(group);
    }

    LoadedProjects loaded;
    ProjectList projects;
    for (std::shared_ptr<xcworkspace::XC::GroupItem> const &item : workspace->items()) {
        IterateWorkspaceItem(item, [&](std::shared_ptr<xcworkspace::XC::GroupItem> const &fileRef) {
            // A reference that doesn't open as a project, or repeats one already loaded, is left
            // out without stopping the walk.
            if (pbxproj::PBX::Project::shared_ptr project = loaded.open(filesystem, fileRef->resolve(workspace))) {
                projects.push_back(project);
            }
        });
    }

    ConfigMap configs;
    std::vector<pbxproj::XC::BuildConfiguration::shared_ptr> configOrder;
    ConfigProblems problems;
    LoadNestedProjects(filesystem, baseEnvironment, &loaded, &projects, &configs, &configOrder, &problems);
    LoadProjectSchemes(filesystem, userName, projects, &schemeGroups);

    // Has a workspace and a null project; the Project function below does the reverse.
    WorkspaceContext context(
        workspace->containerDirectory(),
        DerivedDataHash::Create(workspace->workspacePath()),
        workspace,
        nullptr,
        schemeGroups,
        CreateProjectMap(projects),
        std::move(configs));
    // Assigned here since the constructor doesn't take them. The project keys are computed from
    // the same list as the map, so each key finds its entry.
    context._refusedConfigs = std::move(problems.refused);
    context._projectOrder = ProjectKeys(projects);
    context._configOrder = std::move(configOrder);
    return context;
}

WorkspaceContext WorkspaceContext::Project(
    libutil::Filesystem const *filesystem,
    std::string const &userName,
    pbxsetting::Environment const &baseEnvironment,
    pbxproj::PBX::Project::shared_ptr const &project)
{
    LoadedProjects loaded;
    // Must come before the nested loading, so that a reference back to this project is recognised
    // as loaded.
    loaded.add(project);
    ProjectList projects = { project };

    ConfigMap configs;
    std::vector<pbxproj::XC::BuildConfiguration::shared_ptr> configOrder;
    ConfigProblems problems;
    LoadNestedProjects(filesystem, baseEnvironment, &loaded, &projects, &configs, &configOrder, &problems);

    // There is no workspace group here: the first schemes searched are those of the given project,
    // then those of the projects it references.
    std::vector<std::shared_ptr<xcscheme::SchemeGroup>> schemeGroups;
    LoadProjectSchemes(filesystem, userName, projects, &schemeGroups);

    // The hash is made from the project's path, whereas Workspace uses the workspace's path, so
    // the two ways of opening one project hash different paths.
    WorkspaceContext context(
        project->containerDirectory(),
        DerivedDataHash::Create(project->projectFilePath()),
        nullptr,
        project,
        schemeGroups,
        CreateProjectMap(projects),
        std::move(configs));
    context._refusedConfigs = std::move(problems.refused);
    context._projectOrder = ProjectKeys(projects);
    context._configOrder = std::move(configOrder);
    return context;
}

}
