#ifndef pbxbuild_Tool_RunSettings_h
#define pbxbuild_Tool_RunSettings_h

#include "OptionsCache.h"

#include <pbxbuild/Tool/Environment.h>

#include <string>

namespace pbxbuild {
namespace Tool {

/// Settings of one tool run, resolved once per set of caller's settings
/// when no run can change them. Use it before anything else plans a run of
/// the tool with other settings.
class RunSettings {
private:
    Environment const &_toolEnvironment;
    Options::ToolPlan &_plan;

public:
    explicit RunSettings(Environment const &toolEnvironment) :
        _toolEnvironment(toolEnvironment),
        _plan(Options::ToolPlan::Get(toolEnvironment))
    {
    }

public:
    std::string resolve(std::string const &name) const
    {
        if (std::string const *value = _plan.fixedSetting(_toolEnvironment, name)) {
            return *value;
        }
        return _toolEnvironment.toolEnvironment().resolve(name);
    }

    /// `value`, a value of the tool's specification, expanded.
    std::string expand(pbxsetting::Value const &value) const
    {
        return _plan.expand(_toolEnvironment, value);
    }
};

}
}

#endif
