#ifndef pbxspec_PBX_Architecture_h
#define pbxspec_PBX_Architecture_h

#include <pbxspec/PBX/Specification.h>
#include <pbxsetting/Setting.h>

#include <cstdint>

namespace pbxspec {
namespace PBX {

/// A processor architecture, or a named group of them that can give the
/// build setting listing its members ("ARCHS_STANDARD").
class Architecture : public Specification {
public:
    typedef std::shared_ptr<Architecture> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    ext::optional<std::vector<std::string>> _realArchitectures;
    ext::optional<std::string> _architectureSetting;
    ext::optional<std::string> _perArchBuildSettingName;
    ext::optional<std::string> _byteOrder;
    ext::optional<bool> _listInEnum;
    ext::optional<int32_t> _sortNumber;

public:
    Architecture();

public:
    static SpecificationType Type() { return SpecificationType::Architecture; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    bool inherit(Specification::shared_ptr const &base) override;
    ~Architecture() override;
    virtual bool inherit(shared_ptr const &base);

public:
    ext::optional<std::vector<std::string>> const &realArchitectures() const { return _realArchitectures; }
    ext::optional<std::string> const &architectureSetting() const { return _architectureSetting; }
    ext::optional<std::string> const &perArchBuildSettingName() const { return _perArchBuildSettingName; }
    ext::optional<std::string> const &byteOrder() const { return _byteOrder; }
    ext::optional<bool> const &listInEnum() const { return _listInEnum; }
    ext::optional<int32_t> const &sortNumber() const { return _sortNumber; }

public:
    /// The literal setting named by "ArchitectureSetting" listing the real
    /// architectures (the empty text without any); nothing without a name.
    ext::optional<pbxsetting::Setting> defaultSetting() const;

public:
    /// An architecture read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
