#ifndef xcscheme_XC_Scheme_h
#define xcscheme_XC_Scheme_h

#include <xcscheme/XC/AnalyzeAction.h>
#include <xcscheme/XC/ArchiveAction.h>
#include <xcscheme/XC/BuildAction.h>
#include <xcscheme/XC/LaunchAction.h>
#include <xcscheme/XC/ProfileAction.h>
#include <xcscheme/XC/TestAction.h>

#include <cstdint>
#include <memory>
#include <string>

namespace libutil {
class Filesystem;
}

namespace xcscheme {
namespace XC {

/// One loaded scheme file with its six actions, each absent when the file
/// does not have it (or has it twice). Not changed after loading.
class Scheme {
private:
    std::string _name;
    std::string _path;
    std::string _user;
    int32_t _lastUpgradeVersion;
    std::string _version;
    std::shared_ptr<BuildAction> _buildAction;
    std::shared_ptr<TestAction> _testAction;
    std::shared_ptr<LaunchAction> _launchAction;
    std::shared_ptr<ProfileAction> _profileAction;
    std::shared_ptr<AnalyzeAction> _analyzeAction;
    std::shared_ptr<ArchiveAction> _archiveAction;

public:
    Scheme(std::string name, std::string user);

public:
    /// Reads the scheme file at `path`. Null, without a message, when it
    /// cannot be read, is not an XML document or has no "Scheme" element.
    static std::shared_ptr<Scheme> Open(libutil::Filesystem const *filesystem, std::string const &name, std::string const &user, std::string const &path);

    /// Fills the scheme from the document value; false when there is no
    /// "Scheme" element or an action fails to parse.
    bool parse(plist::Dictionary const *dict);

public:
    std::string const &name() const { return _name; }
    /// The canonical path of the scheme file; empty until it was read.
    std::string const &path() const { return _path; }
    /// The owning user for a per-user scheme; empty for a shared one.
    std::string const &user() const { return _user; }
    int32_t lastUpgradeVersion() const { return _lastUpgradeVersion; }
    std::string const &version() const { return _version; }
    std::shared_ptr<BuildAction> const &buildAction() const { return _buildAction; }
    std::shared_ptr<TestAction> const &testAction() const { return _testAction; }
    std::shared_ptr<LaunchAction> const &launchAction() const { return _launchAction; }
    std::shared_ptr<ProfileAction> const &profileAction() const { return _profileAction; }
    std::shared_ptr<AnalyzeAction> const &analyzeAction() const { return _analyzeAction; }
    std::shared_ptr<ArchiveAction> const &archiveAction() const { return _archiveAction; }
};

}
}

#endif
