#ifndef pbxbuild_Phase_PhaseInvocations_h
#define pbxbuild_Phase_PhaseInvocations_h

#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>

#include <vector>

namespace pbxbuild {
namespace Phase {

class Environment;

/// The plan of one target: every command its phases and target-wide steps
/// planned, in planning order, each with the priority of its phase, and the
/// files the build writes itself for it.
class PhaseInvocations {
private:
    std::vector<Tool::Invocation> _invocations;
    std::vector<Tool::AuxiliaryFile> _auxiliaryFiles;
    bool _complete;

public:
    PhaseInvocations(std::vector<Tool::Invocation> const &invocations, std::vector<Tool::AuxiliaryFile> const &auxiliaryFiles);
    PhaseInvocations(std::vector<Tool::Invocation> &&invocations, std::vector<Tool::AuxiliaryFile> &&auxiliaryFiles, bool complete = true);

public:
    std::vector<Tool::Invocation> const &invocations() const { return _invocations; }
    std::vector<Tool::AuxiliaryFile> const &auxiliaryFiles() const { return _auxiliaryFiles; }
    /// False when a phase or a target-wide step could not be planned (each
    /// said why on standard error): the plan lacks part of the product, so
    /// building it must not count as a success.
    bool complete() const { return _complete; }

public:
    /// Plans every build phase of the target in order (256 apart, the
    /// first at 256), then its target-wide steps. A phase or step that
    /// cannot be planned is reported with one "error: " line and planning
    /// goes on; the plan keeps whatever it did plan.
    static PhaseInvocations Create(Environment const &phaseEnvironment, pbxproj::PBX::Target::shared_ptr const &target);
};

}
}

#endif
