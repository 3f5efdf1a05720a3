#ifndef pbxbuild_Tool_ClangResolver_h
#define pbxbuild_Tool_ClangResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxbuild/Tool/LanguageStandards.h>
#include <pbxbuild/Tool/NamedPrograms.h>
#include <pbxbuild/Tool/PrecompiledHeaderInfo.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <pbxspec/PBX/Compiler.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Compiles C, Objective-C, C++ and Objective-C++ sources into object
/// files, and each distinct prefix header of a target once, with a compiler
/// specification. Leaves for the link step which program drives it and the
/// link arguments the compiler's options asked for.
class ClangResolver {
private:
    pbxspec::PBX::Compiler::shared_ptr _compiler;
    LanguageStandards::Probe _standardProbe;
    NamedPrograms _programs;
    bool _forLinux = false;
    /* The warnings given already: each once for the target. */
    mutable std::set<std::string> _warned;

public:
    explicit ClangResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler);

public:
    pbxspec::PBX::Compiler::shared_ptr const &compiler() const { return _compiler; }

    /// Asks the compiler that will run which name of a new language
    /// standard it takes ("-std=c++23" or "-std=c++2b"); without a probe
    /// the standard stays as the settings name it.
    void setStandardProbe(LanguageStandards::Probe const &probe) { _standardProbe = probe; }

    /// Finds the programs that `CC`, `CPLUSPLUS` and
    /// `C_COMPILER_LAUNCHER` name; without it they are taken as written.
    void setPrograms(NamedPrograms const &programs) { _programs = programs; }

    /// Compiles for Linux: the words of the project's flag settings that
    /// only a Mac's compiler driver knows take their Linux meaning, or are
    /// left out with a warning.
    void setForLinux(bool forLinux) { _forLinux = forLinux; }

public:
    /// One compile of `input` into `outputDirectory` (unless the compiler
    /// names its own folder), filed also under the current variant and
    /// architecture; plans the precompiled header it needs when no earlier
    /// compile of the target has. It runs the program `CPLUSPLUS` (for C++
    /// and Objective-C++) or `CC` names, else the compiler's own, after
    /// the program `C_COMPILER_LAUNCHER` names. False, after an error line,
    /// when the project's flags cannot be given their Linux meaning or a
    /// program a setting names cannot be found.
    bool resolveSource(
        Context *toolContext,
        pbxsetting::Environment const &environment,
        Input const &input,
        std::string const &outputDirectory) const;

public:
    /// The compiler `<gccVersion>.compiler`, else the default clang
    /// compiler; empty, after an error line, when neither is known.
    static std::unique_ptr<ClangResolver> Create(
        pbxspec::Manager::shared_ptr const &specManager,
        std::vector<std::string> const &specDomains,
        std::string const &gccVersion);

private:
    /* The launcher (empty for none) and the compiler a compile runs. */
    struct Programs {
        std::string launcher;
        std::string compiler;
    };

    /* The programs of a compile in a dialect; none, after the error line,
     * when a setting names one that cannot be found. */
    ext::optional<Programs> programs(pbxsetting::Environment const &environment, bool cplusplus, std::string const &ownCompiler) const;

    /* The compile of a precompiled header and the file of its criteria. */
    void resolvePrecompiledHeader(
        Context *toolContext,
        pbxsetting::Environment const &environment,
        PrecompiledHeaderInfo const &precompiledHeaderInfo,
        Programs const &run) const;
};

}
}

#endif
