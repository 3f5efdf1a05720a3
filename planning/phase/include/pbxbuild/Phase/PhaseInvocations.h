#ifndef pbxbuild_Phase_PhaseInvocations_h
#define pbxbuild_Phase_PhaseInvocations_h

#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>

#include <string>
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
    std::vector<std::string> _failures;

public:
    PhaseInvocations(std::vector<Tool::Invocation> const &invocations, std::vector<Tool::AuxiliaryFile> const &auxiliaryFiles);
    PhaseInvocations(std::vector<Tool::Invocation> &&invocations, std::vector<Tool::AuxiliaryFile> &&auxiliaryFiles, std::vector<std::string> &&failures = {});

public:
    std::vector<Tool::Invocation> const &invocations() const { return _invocations; }
    std::vector<Tool::AuxiliaryFile> const &auxiliaryFiles() const { return _auxiliaryFiles; }
    /// What could not be planned, in planning order ("Sources phase",
    /// "product type step", "architectures", "link"): each said why on
    /// standard error, and the plan lacks part of the product, so building
    /// it must not count as a success.
    std::vector<std::string> const &failures() const { return _failures; }
    bool complete() const { return _failures.empty(); }

public:
    /// Plans every build phase of the target in order (256 apart, the
    /// first at 256), then its target-wide steps. A phase or step that
    /// cannot be planned is reported with one "error: " line and planning
    /// goes on; the plan keeps whatever it did plan. A native target with
    /// sources but no architecture left after `VALID_ARCHS` plans nothing,
    /// and one whose sources all lacked a build rule has nothing to link:
    /// both fail with one "error: " line.
    static PhaseInvocations Create(Environment const &phaseEnvironment, pbxproj::PBX::Target::shared_ptr const &target);
};

}
}

#endif
