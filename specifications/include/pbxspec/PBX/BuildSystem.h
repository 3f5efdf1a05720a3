#ifndef pbxspec_PBX_BuildSystem_h
#define pbxspec_PBX_BuildSystem_h

#include <pbxspec/PBX/Specification.h>
#include <pbxspec/PBX/PropertyOption.h>
#include <pbxsetting/Level.h>

namespace pbxspec {
namespace PBX {

/// A build system: its options and properties, whose default values form the
/// most general settings level of every build.
class BuildSystem : public Specification {
public:
    typedef std::shared_ptr<BuildSystem> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    ext::optional<PropertyOption::vector> _options;
    PropertyOption::index _optionIndex;
    ext::optional<PropertyOption::vector> _properties;
    PropertyOption::index _propertyIndex;
    ext::optional<std::unordered_set<std::string>> _deletedProperties;

public:
    BuildSystem();

public:
    static SpecificationType Type() { return SpecificationType::BuildSystem; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    bool inherit(Specification::shared_ptr const &base) override;
    ~BuildSystem() override;
    virtual bool inherit(shared_ptr const &base);

public:
    ext::optional<PropertyOption::vector> const &options() const { return _options; }
    PropertyOption::index const &optionIndex() const { return _optionIndex; }
    ext::optional<PropertyOption::vector> const &properties() const { return _properties; }
    PropertyOption::index const &propertyIndex() const { return _propertyIndex; }
    ext::optional<std::unordered_set<std::string>> const &deletedProperties() const { return _deletedProperties; }

public:
    /// The default values of the properties, then of the options, in list
    /// order (so an option's default wins over a property's of its name).
    pbxsetting::Level defaultSettings() const;

public:
    /// A build system read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
