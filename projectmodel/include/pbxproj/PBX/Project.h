#ifndef pbxproj_PBX_Project_h
#define pbxproj_PBX_Project_h

#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/Group.h>
#include <pbxproj/PBX/ObjectMap.h>
#include <pbxproj/PBX/Target.h>
#include <pbxproj/XC/ConfigurationList.h>
#include <pbxsetting/Level.h>

#include <functional>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace pbxproj {
namespace PBX {

class TargetDependency;

/// A loaded project file ("PBXProject", the file's root object) with
/// everything reachable from it. Made only by `Open`; read-only afterwards.
class Project : public Object {
public:
    typedef std::shared_ptr<Project> shared_ptr;
    /// One entry of "projectReferences": a referenced project file and the
    /// group that lists its products.
    class ProjectReference {
    private:
        Group::shared_ptr _productGroup;
        FileReference::shared_ptr _projectRef;

    public:
        Group::shared_ptr const &productGroup() const { return _productGroup; }
        /// The referenced project bundle; may be empty.
        FileReference::shared_ptr const &projectRef() const { return _projectRef; }

    public:
        /// Reads one entry, reporting its unread keys. False when the group
        /// or the file reference it names cannot be read.
        bool parse(Context &context, plist::Dictionary const *dictionary);
    };

protected:
    std::string _projectFilePath;
    std::string _pbxprojPath;
    std::string _containerDirectory;
    std::string _name;
    ObjectMap _objects;
    std::vector<std::shared_ptr<TargetDependency>> _dependencies;
    XC::ConfigurationList::shared_ptr _buildConfigurationList;
    std::string _compatibilityVersion;
    std::string _developmentRegion;
    bool _hasScannedForEncodings;
    std::vector<std::string> _knownRegions;
    Group::shared_ptr _mainGroup;
    Group::shared_ptr _productRefGroup;
    std::string _projectDirPath;
    std::string _projectRoot;
    std::vector<ProjectReference> _projectReferences;
    Target::vector _targets;
    FileReference::vector _fileReferences;

public:
    Project();
    ~Project() override;
    static char const *IsaName();

public:
    /// The project bundle: the folder that holds the resolved project.pbxproj.
    std::string const &projectFilePath() const { return _projectFilePath; }
    /// The resolved path of the project.pbxproj file.
    std::string const &pbxprojPath() const { return _pbxprojPath; }
    /// The folder that holds the project bundle.
    std::string const &containerDirectory() const { return _containerDirectory; }
    /// The bundle's name without its extension.
    std::string const &name() const { return _name; }
    /// Every object the load made except the project, by identifier (also
    /// those whose reading failed).
    ObjectMap const &objects() const { return _objects; }
    XC::ConfigurationList::shared_ptr const &buildConfigurationList() const { return _buildConfigurationList; }
    std::string const &compatibilityVersion() const { return _compatibilityVersion; }
    std::string const &developmentRegion() const { return _developmentRegion; }
    bool hasScannedForEncodings() const { return _hasScannedForEncodings; }
    std::vector<std::string> const &knownRegions() const { return _knownRegions; }
    /// The root of the group tree; may be empty.
    Group::shared_ptr const &mainGroup() const { return _mainGroup; }
    /// The group of product references; may be empty.
    Group::shared_ptr const &productRefGroup() const { return _productRefGroup; }
    std::string const &projectDirPath() const { return _projectDirPath; }
    std::string const &projectRoot() const { return _projectRoot; }
    std::vector<ProjectReference> const &projectReferences() const { return _projectReferences; }
    /// Native, legacy and aggregate targets, in file order.
    Target::vector const &targets() const { return _targets; }
    /// Every file reference the load read, in the order it met them.
    FileReference::vector const &fileReferences() const { return _fileReferences; }

public:
    /// The project's settings, as literal text: PROJECT, PROJECT_NAME,
    /// PROJECT_DIR, PROJECT_FILE_PATH, SRCROOT and DEVELOPMENT_LANGUAGE
    /// ("English" when the project names no development region).
    pbxsetting::Level settings() const;

    /// The container folder joined with "projectDirPath" and normalised; an
    /// absolute "projectDirPath" stands on its own.
    std::string sourceRoot() const;

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;

public:
    /// Loads the project.pbxproj file inside the project bundle at `path`.
    /// Empty, after one "error: " line on standard error, when the file
    /// cannot be read, is no property list, lacks a required entry or its
    /// root object cannot be read. Warnings never stop the load.
    static shared_ptr Open(libutil::Filesystem const *filesystem, std::string const &path);

private:
    friend class pbxproj::Context;
};

}
}

#endif
