/*
 * Plans the link of a target's product for each variant and architecture, then the steps that
 * depend on it. Object files, linker driver and linker arguments are read from the tool context,
 * so the phases that compile must be resolved before this one. With fewer than two architectures
 * the link writes the product directly; with more, each link writes to an intermediate folder and
 * a merge makes the product. A soname link and a dSYM follow where the settings ask for them, and
 * only if something was linked.
 */
#include <pbxbuild/Phase/FrameworksResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/File.h>
#include <pbxbuild/Tool/LinkerResolver.h>
#include <pbxbuild/Tool/NamedPrograms.h>
#include <pbxbuild/Tool/SymlinkResolver.h>
#include <pbxbuild/Tool/ToolResolver.h>
#include <libutil/Filesystem.h>
#include <libutil/FSUtil.h>

#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::FrameworksResolver::
FrameworksResolver(std::shared_ptr<pbxproj::PBX::FrameworksBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::FrameworksResolver::
~FrameworksResolver()
{
}

namespace {

/* The object files the compiles of one variant and architecture made. */
std::vector<Tool::Input>
ObjectFiles(Tool::Context const &toolContext, std::string const &variant, std::string const &arch)
{
    std::vector<Tool::Input> objectFiles;
    // Uses find rather than indexing, so a pair with no compiles gives an empty list and adds no
    // entry to the context.
    auto it = toolContext.variantArchitectureInvocations.find(std::make_pair(variant, arch));
    if (it != toolContext.variantArchitectureInvocations.end()) {
        for (Tool::Invocation const &invocation : it->second) {
            for (std::string const &output : invocation.outputs) {
                // Compiles may list other outputs besides objects, and those must not reach the
                // linker.
                if (libutil::FSUtil::GetFileExtension(output) == "o") {
                    objectFiles.push_back(Tool::Input(output, nullptr));
                }
            }
        }
    }
    return objectFiles;
}

/* The name with the variant's suffix; a name whose setting already puts
 * the suffix in (as the package types do) does not get it twice. */
std::string
WithSuffix(std::string const &name, std::string const &suffix)
{
    // "Foo_debug" with suffix "_debug" compares its last 6 characters and comes back unchanged,
    // while "Foo" becomes "Foo_debug". The size test keeps the subtraction from wrapping around
    // when the name is the shorter one. An empty suffix matches at once and leaves the name alone.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return name;
    }
    return name + suffix;
}

/* Where a platform names a shared library's soname (LD_DYLIB_SONAME, from
 * its install name) other than the library's file, a program linking the
 * library looks for the soname when it starts: a link of that name beside
 * the product leads there, as installed libraries have. */
void
LinkSoname(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext, pbxsetting::Environment const &environment, std::string const &productPath)
{
    // Without an install name there is nothing the soname could have been derived from, so no link
    // is planned.
    if (environment.resolve("LD_DYLIB_INSTALL_NAME").empty()) {
        return;
    }
    std::string soname = environment.resolve("LD_DYLIB_SONAME");
    std::string fileName = libutil::FSUtil::GetBaseName(productPath);
    // A soname equal to the file name would make the link replace the library and point at itself.
    // The names "." and ".." and anything with a slash are not plain file names, so they could not
    // be placed beside the product.
    if (soname.empty() || soname == fileName || soname == "." || soname == ".." || soname.find('/') != std::string::npos) {
        return;
    }
    /* A missing tool has warned when it was asked for. */
    if (Tool::SymlinkResolver *symlinkResolver = phaseContext->symlinkResolver(phaseEnvironment)) {
        std::string folder = libutil::FSUtil::GetDirectoryName(productPath);
        // For a product libfoo.so with soname libfoo.so.1, the link is libfoo.so.1 in the same
        // folder and is given the bare name libfoo.so, not a full path, so the pair can be moved
        // together.
        symlinkResolver->resolve(&phaseContext->toolContext(), folder, folder + "/" + soname, fileName, false);
    }
}

}

bool Phase::FrameworksResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
    pbxsetting::Environment const &environment = targetEnvironment.environment();
    pbxspec::Manager::shared_ptr const &specManager = phaseEnvironment.buildEnvironment().specManager();
    std::vector<std::string> const &specDomains = targetEnvironment.specDomains();
    Tool::Context *toolContext = &phaseContext->toolContext();

    std::unique_ptr<Tool::LinkerResolver> linker = Tool::LinkerResolver::Create(specManager, specDomains, "com.apple.pbx.linkers.ld");
    std::unique_ptr<Tool::LinkerResolver> librarian = Tool::LinkerResolver::Create(specManager, specDomains, "com.apple.pbx.linkers.libtool");
    std::unique_ptr<Tool::LinkerResolver> universalBinary = Tool::LinkerResolver::Create(specManager, specDomains, "com.apple.xcode.linkers.lipo");
    std::unique_ptr<Tool::ToolResolver> debugSymbols = Tool::ToolResolver::Create(specManager, specDomains, "com.apple.tools.dsymutil");
    // All four tools are required up front, even if this target would use only one of them, so a
    // missing one fails the phase before anything is planned.
    if (linker == nullptr || librarian == nullptr || universalBinary == nullptr || debugSymbols == nullptr) {
        fprintf(stderr, "error: couldn't get linker tools\n");
        return false;
    }

    std::string machOType = environment.resolve("MACH_O_TYPE");
    bool staticLibrary = (machOType == "staticlib");
    // A borrowed pointer: the unique_ptr objects above own both resolvers and live until the
    // function returns.
    Tool::LinkerResolver const *link = staticLibrary ? librarian.get() : linker.get();
    // Driver and arguments gathered from the compiles are meant for the linker, so the librarian
    // gets neither.
    std::string executable = staticLibrary ? std::string() : toolContext->compilationInfo.linkerDriver;
    std::vector<std::string> arguments = staticLibrary ? std::vector<std::string>() : toolContext->compilationInfo.linkerArguments;
    /* A link runs the driver LDPLUSPLUS names after a C++ compile and the
     * one LD names otherwise, each for an architecture first; the
     * linker's own default of LD is not the project's. */
    Tool::NamedPrograms programs(libutil::Filesystem::GetDefaultUNSAFE(), targetEnvironment.executablePaths(), targetEnvironment.workingDirectory());
    std::vector<std::string> driverSettings = toolContext->compilationInfo.linksCPlusPlus
        ? std::vector<std::string> { "PER_ARCH_LDPLUSPLUS", "LDPLUSPLUS" }
        : std::vector<std::string> { "PER_ARCH_LD", "LD" };

    std::string productsDirectory = environment.resolve("BUILT_PRODUCTS_DIR");

    // Resolved once with the plain target environment, before any variant or architecture is
    // selected, so the same library inputs serve every link below.
    std::vector<Tool::Input> libraries = Phase::File::ResolveBuildFiles(libutil::Filesystem::GetDefaultUNSAFE(), phaseEnvironment, environment, _buildPhase->files());

    std::vector<std::string> const &architectures = targetEnvironment.architectures();
    for (std::string const &variant : targetEnvironment.variants()) {
        // A copy for each variant, because SelectVariant changes the environment it is given and
        // one variant's values must not reach the next.
        pbxsetting::Environment variantEnvironment = environment;
        Phase::Environment::SelectVariant(&variantEnvironment, variant);

        std::string variantSuffix = variantEnvironment.resolve("EXECUTABLE_VARIANT_SUFFIX");
        std::string executableName = WithSuffix(variantEnvironment.resolve("EXECUTABLE_NAME"), variantSuffix);
        // The setting's name itself contains the variant, as in OBJECT_FILE_DIR_normal.
        std::string objectDirectory = variantEnvironment.resolve("OBJECT_FILE_DIR_" + variant);
        // The suffix goes on the end of the whole path, so Foo.app/Foo turns into
        // Foo.app/Foo_debug for the variant "debug".
        std::string productPath = productsDirectory + "/" + WithSuffix(variantEnvironment.resolve("EXECUTABLE_PATH"), variantSuffix);

        std::vector<Tool::Input> architectureOutputs;
        bool linkedProduct = false;
        for (std::string const &arch : architectures) {
            // Copied from the variant's environment, so both conditions hold during this link.
            pbxsetting::Environment architectureEnvironment = variantEnvironment;
            Phase::Environment::SelectArchitecture(&architectureEnvironment, arch);

            /* Nothing compiled and nothing to link against: a link would
             * fail for want of input files, so there is none. */
            std::vector<Tool::Input> objectFiles = ObjectFiles(*toolContext, variant, arch);
            // Skips only this architecture; others of the same variant may still link, and the
            // merge then takes just the ones that did.
            if (objectFiles.empty() && libraries.empty()) {
                continue;
            }
            // For arm64 and x86_64 the outputs are arm64/Foo and x86_64/Foo below the object
            // directory, so the two links do not overwrite each other. A single architecture needs
            // no merge and goes straight to the product path.
            std::string output = architectures.size() < 2 ? productPath : objectDirectory + "/" + arch + "/" + executableName;
            std::string driver = executable;
            if (!staticLibrary) {
                // Chosen inside the loop because the PER_ARCH settings can differ between
                // architectures. An error ends the whole phase, while an empty path keeps the
                // driver the compiles selected.
                Tool::NamedPrograms::Choice named = programs.choose(architectureEnvironment, driverSettings);
                if (named.error) {
                    fprintf(stderr, "%s\n", named.error->c_str());
                    return false;
                }
                if (!named.path.empty()) {
                    driver = named.path;
                }
            }
            if (!link->resolve(toolContext, architectureEnvironment, objectFiles, libraries, output, arguments, driver)) {
                return false;
            }
            if (architectures.size() < 2) {
                linkedProduct = true;
            } else {
                architectureOutputs.push_back(Tool::Input(output, nullptr));
            }
        }

        // The test is on the number of architectures asked for, not the number linked: if only one
        // of two produced output, this step is still needed to bring it to the product path.
        if (architectures.size() > 1 && !architectureOutputs.empty()) {
            universalBinary->resolve(toolContext, variantEnvironment, architectureOutputs, { }, productPath, { }, std::string());
        }

        // Tells whether a product will exist for this variant. An empty architecture list counts
        // as not linked, since linkedProduct then stays false.
        bool linked = (architectures.size() < 2) ? linkedProduct : !architectureOutputs.empty();
        if (linked && machOType == "mh_dylib") {
            LinkSoname(phaseEnvironment, phaseContext, variantEnvironment, productPath);
        }
        // Static libraries and relocatable objects get no dSYM. The input is the final product
        // path, which is why this comes after the merge.
        if (linked && variantEnvironment.resolve("DEBUG_INFORMATION_FORMAT") == "dwarf-with-dsym" && machOType != "staticlib" && machOType != "mh_object") {
            std::string dsymPath = variantEnvironment.resolve("DWARF_DSYM_FOLDER_PATH") + "/" + variantEnvironment.resolve("DWARF_DSYM_FILE_NAME");
            debugSymbols->resolve(toolContext, variantEnvironment, { Tool::Input(productPath, nullptr) }, std::vector<std::string>({ dsymPath }), std::string());
        }
    }

    return true;
}
