/*
 * Keeps a project's or target's configurations in file order, along with the name of a default
 * one. Projects and targets hold the list through a shared pointer that may be empty, so test it
 * before use.
 */
#ifndef pbxproj_XC_ConfigurationList_h
#define pbxproj_XC_ConfigurationList_h

#include <pbxproj/XC/BuildConfiguration.h>

namespace pbxproj {
namespace XC {

/// The build configurations of a project or target ("XCConfigurationList").
class ConfigurationList : public PBX::Object {
public:
    typedef std::shared_ptr<ConfigurationList> shared_ptr;

protected:
    BuildConfiguration::vector _buildConfigurations;
    // Only a name, not a pointer: to get the configuration, compare it with each entry's `name()`.
    std::string _defaultConfigurationName;
    bool _defaultConfigurationIsVisible;

public:
    ConfigurationList();
    static char const *IsaName();

public:
    /// The configurations, in file order.
    BuildConfiguration::vector const &buildConfigurations() const { return _buildConfigurations; }
    std::string const &defaultConfigurationName() const { return _defaultConfigurationName; }
    bool defaultConfigurationIsVisible() const { return _defaultConfigurationIsVisible; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
