#ifndef pbxspec_PBX_BuildSettings_h
#define pbxspec_PBX_BuildSettings_h

#include <pbxspec/PBX/Specification.h>
#include <pbxspec/PBX/PropertyOption.h>

namespace pbxspec {
namespace PBX {

/// A group of build settings declared as options. Files declare them under
/// "Properties" and "Options"; both are read into `options`, the properties
/// first.
class BuildSettings : public Specification {
public:
    typedef std::shared_ptr<BuildSettings> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    ext::optional<PropertyOption::vector> _options;
    PropertyOption::index _optionIndex;

public:
    BuildSettings();

public:
    static SpecificationType Type() { return SpecificationType::BuildSettings; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    bool inherit(Specification::shared_ptr const &base) override;
    ~BuildSettings() override;
    virtual bool inherit(shared_ptr const &base);

public:
    ext::optional<PropertyOption::vector> const &options() const { return _options; }
    PropertyOption::index const &optionIndex() const { return _optionIndex; }

public:
    /// Build settings read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
