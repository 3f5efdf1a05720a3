/*
 * Loads a scheme file into memory. Open() resolves and reads the file, decodes it as XML and
 * passes the resulting dictionary to parse(), which takes the version attributes and then each
 * action in turn. Any failing step makes Open() return null, so its callers never see a
 * half-filled scheme; those who call parse() directly must check its result.
 */
#include <xcscheme/XC/Scheme.h>

#include "Attributes.h"

#include <libutil/Filesystem.h>
#include <plist/Format/Format.h>
#include <plist/Format/Formats.h>

namespace xcscheme {
namespace XC {

namespace {

/// Creates, stores and parses the action `key` when the scheme has exactly
/// one such element.
template<typename T>
bool ParseAction(plist::Dictionary const *scheme, std::string const &key, std::shared_ptr<T> *field)
{
    // A repeated element does not arrive as a dictionary, so it is treated like an absent one.
    auto element = scheme->value<plist::Dictionary>(key);
    if (element == nullptr) {
        return true;
    }
    *field = std::make_shared<T>();
    // The field is set before parsing, so after a failure it holds a partly read action.
    return (*field)->parse(element);
}

}

Scheme::Scheme(std::string name, std::string user) :
    _name(std::move(name)),
    _user(std::move(user)),
    _lastUpgradeVersion(0)
{
}

bool Scheme::parse(plist::Dictionary const *dict)
{
    auto scheme = dict->value<plist::Dictionary>("Scheme");
    if (scheme == nullptr) {
        return false;
    }

    detail::ReadVersionNumber(scheme, "LastUpgradeVersion", &_lastUpgradeVersion);
    detail::ReadText(scheme, "version", &_version);

    // Evaluation stops at the first action that fails, and the later ones stay null.
    return ParseAction(scheme, "BuildAction", &_buildAction) &&
           ParseAction(scheme, "TestAction", &_testAction) &&
           ParseAction(scheme, "LaunchAction", &_launchAction) &&
           ParseAction(scheme, "ProfileAction", &_profileAction) &&
           ParseAction(scheme, "AnalyzeAction", &_analyzeAction) &&
           ParseAction(scheme, "ArchiveAction", &_archiveAction);
}

std::shared_ptr<Scheme> Scheme::Open(libutil::Filesystem const *filesystem, std::string const &name, std::string const &user, std::string const &path)
{
    if (path.empty() || !filesystem->isReadable(path)) {
        return nullptr;
    }
    std::string const realPath = filesystem->resolvePath(path);
    if (realPath.empty()) {
        return nullptr;
    }

    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, realPath)) {
        return nullptr;
    }

    // Identification comes first because decoding needs the format it finds.
    auto format = plist::Format::Format<plist::Format::SimpleXML>::Identify(contents);
    if (format == nullptr) {
        return nullptr;
    }
    auto result = plist::Format::Format<plist::Format::SimpleXML>::Deserialize(contents, *format);
    // This points into the object owned by result, which must therefore live until parse() is
    // done.
    auto dict = plist::CastTo<plist::Dictionary>(result.first.get());
    if (dict == nullptr) {
        return nullptr;
    }

    auto scheme = std::make_shared<Scheme>(name, user);
    if (!scheme->parse(dict)) {
        return nullptr;
    }
    // Set only after a successful parse, and to the resolved path, not the one passed in.
    scheme->_path = realPath;
    return scheme;
}

}
}
