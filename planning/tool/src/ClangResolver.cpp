/*
 * A compile's arguments, in order: the dialect, the specification's own
 * options and template, header and framework search paths, the target's
 * flag settings, the prefix header, the flags kept out of precompiled
 * headers, the build file's own flags, dependency output, input and output.
 * A precompiled header takes the arguments up to the prefix header plus the
 * build file's flags; what it hashes to names it, so compiles that agree on
 * those share one.
 */

#include <pbxbuild/Tool/ClangResolver.h>

#include "CompilerArguments.h"
#include "RunSettings.h"

#include <pbxbuild/Tool/CompilerCommon.h>
#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/LinuxCompileLine.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <libutil/FSUtil.h>
#include <pbxsetting/Type.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <utility>

using pbxbuild::Tool::ClangResolver;
using pbxbuild::Tool::CompilerCommon;
using pbxbuild::Tool::Invocation;
using pbxbuild::Tool::LinuxCompileFacts;
using libutil::FSUtil;

namespace {

// True for names such as "c++" and "objective-c++". The length test demands a character before the
// "++" and also keeps the subtraction from wrapping on a shorter string; an unset dialect is not
// C++.
bool
IsCPlusPlusDialect(ext::optional<std::string> const &dialect)
{
    return dialect && dialect->size() >= 3 && dialect->compare(dialect->size() - 2, 2, "++") == 0;
}

// Unset both for a missing file type and for a type that names no dialect. Callers then leave out
// "-x", and the compiler judges the language by the file name.
ext::optional<std::string>
DialectOf(pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    if (fileType == nullptr) {
        return ext::nullopt;
    }
    return fileType->gccDialectName();
}

/* A prefix header is precompiled only for the dialects that can take one
 * (C, C++ and the Objective-C ones); a source of another dialect, such as
 * assembly, includes the header as it is. */
bool
PrecompilesPrefixHeader(ext::optional<std::string> const &dialect, std::string const &dialects)
{
    // With no dialect there is nothing to look up in the list, so the header is precompiled.
    if (!dialect) {
        return true;
    }
    std::vector<std::string> precompiled = pbxsetting::Type::ParseList(dialects);
    // Names must match whole: with the list "c objective-c", a "c" source passes and a "c++"
    // source does not. An empty list turns precompiling off for every source that has a dialect.
    return std::find(precompiled.begin(), precompiled.end(), *dialect) != precompiled.end();
}

// The suffix turns a source dialect into its header form: "c++" with "-header" gives "-x
// c++-header", while an empty suffix gives "-x c++".
void
AppendDialectFlags(std::vector<std::string> *arguments, ext::optional<std::string> const &dialect, std::string const &suffix)
{
    if (dialect) {
        arguments->push_back("-x");
        arguments->push_back(*dialect + suffix);
    }
}

void
AppendPrefixHeaderFlags(std::vector<std::string> *arguments, std::string const &path)
{
    arguments->push_back("-include");
    arguments->push_back(path);
}

/* The compiler's dependency-file arguments; `dependencyInfoFile` is what
 * "$(DependencyInfoFile)" expands to, worked out once by the caller. */
void
AppendDependencyInfoFlags(std::vector<std::string> *arguments, pbxspec::PBX::Compiler::shared_ptr const &compiler, pbxsetting::Environment const &environment, ext::optional<std::string> const &dependencyInfoFile)
{
    if (compiler->dependencyInfoArgs()) {
        for (pbxsetting::Value const &argument : *compiler->dependencyInfoArgs()) {
            // The comparison is with the unexpanded text, so only an argument that is exactly this
            // reference takes the ready value. One that merely contains it goes through the normal
            // expansion.
            if (dependencyInfoFile && argument.raw() == "$(DependencyInfoFile)") {
                arguments->push_back(*dependencyInfoFile);
            } else {
                arguments->push_back(environment.expand(argument));
            }
        }
    }
}

void
AppendInputOutputFlags(std::vector<std::string> *arguments, pbxspec::PBX::Compiler::shared_ptr const &compiler, std::string const &input, std::string const &output)
{
    arguments->push_back(compiler->sourceFileOption().value_or("-c"));
    arguments->push_back(input);
    arguments->push_back("-o");
    arguments->push_back(output);
}

/* The language standard of "-std=" in the name the compiler takes. */
void
RenameStandards(std::vector<std::string> *arguments, std::string const &executable, pbxbuild::Tool::LanguageStandards::Probe const &probe)
{
    static std::string const prefix = "-std=";
    for (std::string &argument : *arguments) {
        // Only the joined form is touched: "-std=gnu99" hands "gnu99" to the lookup and gets the
        // prefix back in front of the answer. Arguments shorter than the prefix just fail the
        // comparison.
        if (argument.compare(0, prefix.size(), prefix) == 0) {
            argument = prefix + pbxbuild::Tool::LanguageStandards::Accepted(executable, argument.substr(prefix.size()), probe);
        }
    }
}

void
AppendWords(std::vector<std::string> *arguments, std::string const &text)
{
    if (!text.empty()) {
        std::vector<std::string> words = pbxsetting::Type::ParseList(text);
        arguments->insert(arguments->end(), std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()));
    }
}

/* Appends words of the project's own flag settings, with their Linux
 * meaning when `facts` are given; prints each warning the target has not
 * had yet. False, after the error line, when they have no meaning. */
bool
AppendProjectWords(std::vector<std::string> *arguments, std::vector<std::string> &&words, ext::optional<pbxbuild::Tool::LinuxCompileFacts> const &facts,
    std::set<std::string> *warned)
{
    // Without facts the words go through unchanged, in their order.
    if (!facts) {
        arguments->insert(arguments->end(), std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()));
        return true;
    }
    pbxbuild::Tool::LinuxCompileFlags flags = pbxbuild::Tool::TranslateCompileFlags(words, *facts);
    for (std::string const &warning : flags.warnings) {
        // The set belongs to the resolver and outlives this call, so a flag setting shared by a
        // hundred sources prints its warning once and not a hundred times.
        if (warned->insert(warning).second) {
            fprintf(stderr, "%s\n", warning.c_str());
        }
    }
    // Warnings are already printed at this point, but no word has been appended, so the caller's
    // list is as it was before the call.
    if (flags.error) {
        fprintf(stderr, "%s\n", flags.error->c_str());
        return false;
    }
    arguments->insert(arguments->end(), std::make_move_iterator(flags.arguments.begin()), std::make_move_iterator(flags.arguments.end()));
    return true;
}

// Gives a line such as "CompileC out/a.o src/a.c normal x86_64 c " followed by the compiler's
// identifier. The input is shown relative to the working directory, the output as it was passed
// in, and the dialect word is left out when there is none.
std::string
CompileLogMessage(
    pbxspec::PBX::Compiler::shared_ptr const &compiler,
    std::string const &title,
    std::string const &input,
    ext::optional<std::string> const &dialect,
    std::string const &output,
    std::string const &variant,
    std::string const &arch,
    std::string const &workingDirectory)
{
    std::string message = title + " " + output + " " + FSUtil::GetRelativePath(input, workingDirectory) + " " + variant + " " + arch + " ";
    if (dialect) {
        message += *dialect + " ";
    }
    return message + compiler->identifier();
}

/* The path of the compiler's makefile dependency file in the run's settings. */
ext::optional<std::string>
DependencyInfoFile(pbxspec::PBX::Compiler::shared_ptr const &compiler, pbxbuild::Tool::RunSettings const &settings)
{
    if (compiler->dependencyInfoFile()) {
        return settings.expand(*compiler->dependencyInfoFile());
    }
    return ext::nullopt;
}

std::vector<Invocation::DependencyInfo>
DependencyInfo(ext::optional<std::string> const &dependencyInfoFile)
{
    std::vector<Invocation::DependencyInfo> info;
    if (dependencyInfoFile) {
        info.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, *dependencyInfoFile));
    }
    return info;
}

}

ClangResolver::
ClangResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler) :
    _compiler(compiler)
{
}

// Plans the compile of one source: it works out the output path, the programs and the arguments,
// then adds the invocation, any precompiled header run and what the link needs to know to the
// context. Each failure returns false before the context is first changed, so a source that fails
// leaves no half-made entries behind. Keep new checks above the first write to the context.
bool ClangResolver::
resolveSource(Context *toolContext, pbxsetting::Environment const &environment, Input const &input, std::string const &outputDirectory) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    std::string directory = _compiler->outputDir() ? environment.expand(*_compiler->outputDir()) : outputDirectory;
    // A disambiguator replaces the base name, which lets "a/x.c" and "b/x.c" have separate objects
    // in one directory. Without one, "src/main.c" in directory "out" becomes "out/main.o" when the
    // specification gives no extension.
    std::string baseName = input.fileNameDisambiguator.value_or(FSUtil::GetBaseNameWithoutExtension(input.path));
    std::string outputPath = directory + "/" + baseName + "." + _compiler->outputFileExtension().value_or("o");

    ext::optional<std::string> dialect = DialectOf(input.fileType);
    bool cplusplus = IsCPlusPlusDialect(dialect);

    Environment toolEnvironment = Environment::Create(_compiler, environment, workingDirectory, { input }, { outputPath });
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    RunSettings const lookup(toolEnvironment);
    auto resolve = [&](std::string const &name) { return lookup.resolve(name); };
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, input.fileType);
    // The options are not moved in, because their environment and linker arguments are read after
    // this.
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    // The compile reads the header maps without having them among its inputs, so they are added as
    // dependencies.
    std::vector<std::string> inputDependencies = toolContext->headermapInfo.systemHeadermapFiles;
    inputDependencies.insert(inputDependencies.end(), toolContext->headermapInfo.userHeadermapFiles.begin(), toolContext->headermapInfo.userHeadermapFiles.end());

    std::vector<std::string> arguments;
    AppendDialectFlags(&arguments, dialect, std::string());
    // Two with a dialect, zero without. The precompiled header uses this count to skip the
    // source's "-x" pair and put its own in front.
    size_t dialectFlagCount = arguments.size();

    // The programs are settled before the template's arguments are added, because the names of
    // language standards depend on which compiler will really run.
    ext::optional<Programs> run = programs(environment, cplusplus, expansions.executable());
    if (!run) {
        return false;
    }
    std::vector<std::string> templateArguments = std::move(expansions).arguments();
    // The question goes to the compiler even when a launcher starts it, as it is the compiler that
    // has to accept the standard.
    if (_standardProbe) {
        RenameStandards(&templateArguments, run->compiler, _standardProbe);
    }
    arguments.insert(arguments.end(), std::make_move_iterator(templateArguments.begin()), std::make_move_iterator(templateArguments.end()));
    AppendIncludePathFlags(&arguments, resolve, toolContext->searchPaths, toolContext->headermapInfo);
    // The products directory comes ahead of the configured framework paths. The compiler searches
    // "-F" directories in order, so a framework built here wins over one of the same name
    // elsewhere.
    CompilerCommon::AppendCompoundFlags(&arguments, "-F", true, { lookup.resolve("BUILT_PRODUCTS_DIR") });
    CompilerCommon::AppendCompoundFlags(&arguments, "-F", true, toolContext->searchPaths.frameworkSearchPaths);

    /* The project's own flags, in three runs: the flag settings, those
     * kept out of precompiled headers, the build file's. Each ends before
     * words of the build's own. */
    ext::optional<LinuxCompileFacts> linuxFacts;
    // When this stays unset, AppendProjectWords passes the project's flags through untranslated.
    if (_forLinux) {
        linuxFacts = LinuxCompileFacts { lookup.resolve("TARGET_NAME"), lookup.resolve("CURRENT_ARCH") };
    }
    std::vector<std::string> flags;
    AppendWords(&flags, lookup.resolve("WARNING_CFLAGS"));
    AppendWords(&flags, lookup.resolve("OPTIMIZATION_CFLAGS"));
    // A C++ source takes its own setting in place of the C one, not in addition to it.
    AppendWords(&flags, lookup.resolve(cplusplus ? "OTHER_CPLUSPLUSFLAGS" : "OTHER_CFLAGS"));
    // The setting's name is built from the variant: "normal" reads "OTHER_CFLAGS_normal". The next
    // line does the same with the architecture.
    AppendWords(&flags, lookup.resolve("OTHER_CFLAGS_" + lookup.resolve("CURRENT_VARIANT")));
    AppendWords(&flags, lookup.resolve("PER_ARCH_CFLAGS_" + lookup.resolve("CURRENT_ARCH")));
    std::vector<std::string> notInPrecompiledHeaders;
    AppendWords(&notInPrecompiledHeaders, lookup.resolve("GCC_OTHER_CFLAGS_NOT_USED_IN_PRECOMPS"));
    std::vector<std::string> fileFlags;
    // The build file's flags are worked out now, although the source gets them much later, because
    // the precompiled header needs them first. If the target's flags fail, the file's are not
    // tried, so just one error line is printed.
    if (!AppendProjectWords(&arguments, std::move(flags), linuxFacts, &_warned) ||
        !AppendProjectWords(&fileFlags, input.compilerFlags ? std::vector<std::string>(*input.compilerFlags) : std::vector<std::string>(), linuxFacts, &_warned)) {
        return false;
    }

    // Stays null unless the prefix header is precompiled; the end of the method tests it to decide
    // whether a header run is wanted.
    std::shared_ptr<PrecompiledHeaderInfo> precompiledHeader;
    std::string prefixHeader = lookup.resolve("GCC_PREFIX_HEADER");
    if (!prefixHeader.empty()) {
        std::string prefixHeaderPath = FSUtil::ResolveRelativePath(prefixHeader, workingDirectory);
        if (pbxsetting::Type::ParseBoolean(lookup.resolve("GCC_PRECOMPILE_PREFIX_HEADER")) && PrecompilesPrefixHeader(dialect, lookup.resolve("GCC_PFE_FILE_C_DIALECTS"))) {
            // The copy is taken here, before "-include" is added, or the header would be told to
            // include itself. With arguments "-x c -DA -Ilib" and file flags "-O0" the header gets
            // "-x c-header -DA -Ilib -O0". Anything appended to the source's arguments after this
            // does not reach the header or its hash.
            std::vector<std::string> precompiledArguments;
            AppendDialectFlags(&precompiledArguments, dialect, "-header");
            precompiledArguments.insert(precompiledArguments.end(), arguments.begin() + dialectFlagCount, arguments.end());
            precompiledArguments.insert(precompiledArguments.end(), fileFlags.begin(), fileFlags.end());
            precompiledHeader = std::make_shared<PrecompiledHeaderInfo>(PrecompiledHeaderInfo::Create(_compiler, prefixHeaderPath, input.fileType, precompiledArguments));
            // The two paths have different uses: "-include" names the logical header, while the
            // dependency names the file that the header's own run writes, which ties this compile
            // to that run.
            AppendPrefixHeaderFlags(&arguments, settings.expand(precompiledHeader->logicalOutputPath()));
            inputDependencies.push_back(settings.expand(precompiledHeader->compileOutputPath()));
        } else {
            AppendPrefixHeaderFlags(&arguments, prefixHeaderPath);
            // The header is read directly in this case, so the compile depends on the header file
            // itself.
            inputDependencies.push_back(prefixHeaderPath);
        }
    }

    // These are added after the header's arguments were copied, so two sources that differ only in
    // these definitions can still share one precompiled header.
    std::string definitions = lookup.resolve("GCC_PREPROCESSOR_DEFINITIONS_NOT_USED_IN_PRECOMPS");
    if (!definitions.empty()) {
        CompilerCommon::AppendCompoundFlags(&arguments, "-D", true, pbxsetting::Type::ParseList(definitions));
    }
    if (!AppendProjectWords(&arguments, std::move(notInPrecompiledHeaders), linuxFacts, &_warned)) {
        return false;
    }
    // The file's flags follow the target's so that they can override them: the compiler obeys the
    // last of several "-O" options, so "-O0" on a file beats "-O2" on the target.
    arguments.insert(arguments.end(), fileFlags.begin(), fileFlags.end());
    ext::optional<std::string> dependencyInfoFile = DependencyInfoFile(_compiler, lookup);
    AppendDependencyInfoFlags(&arguments, _compiler, settings, dependencyInfoFile);
    AppendInputOutputFlags(&arguments, _compiler, input.path, outputPath);
    std::string variant = lookup.resolve("variant");
    std::string arch = lookup.resolve("arch");

    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(run->launcher.empty() ? run->compiler : run->launcher);
    // With a launcher the compiler becomes its first argument: launcher "/bin/wrap" and compiler
    // "/bin/cc" run as "/bin/wrap /bin/cc -x c ...". Inserting it earlier would shift the
    // arguments and spoil the dialect count used for the precompiled header.
    if (!run->launcher.empty()) {
        arguments.insert(arguments.begin(), run->compiler);
    }
    invocation.arguments = std::move(arguments);
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = toolEnvironment.outputs(workingDirectory);
    invocation.inputDependencies = std::move(inputDependencies);
    invocation.dependencyInfo = DependencyInfo(dependencyInfoFile);
    invocation.logMessage = CompileLogMessage(_compiler, "CompileC", input.path, dialect, outputPath, variant, arch, workingDirectory);
    invocation.waitsForSwiftModules = true;
    invocation.priority = toolContext->currentPhaseInvocationPriority;

    // The first list, keyed by pairs such as "normal" and "x86_64", gets a copy; the second takes
    // the original. The order matters, since the invocation is empty of use once it has been
    // moved.
    toolContext->variantArchitectureInvocations[std::make_pair(environment.resolve("variant"), environment.resolve("arch"))].push_back(invocation);
    toolContext->invocations.push_back(std::move(invocation));

    if (precompiledHeader != nullptr) {
        std::string hash = precompiledHeader->hash();
        auto &headers = toolContext->compilationInfo.precompiledHeaderInfo;
        // The first source with a given hash plans the header's run; later ones with the same hash
        // only depend on its output. Planning it again would give two runs that write the same
        // file.
        if (headers.find(hash) == headers.end()) {
            headers.insert({ hash, *precompiledHeader });
            resolvePrecompiledHeader(toolContext, environment, *precompiledHeader, *run);
        }
    }

    CompilationInfo &compilation = toolContext->compilationInfo;
    // Once a C++ source has been seen this stays true, whatever sources follow.
    compilation.linksCPlusPlus = compilation.linksCPlusPlus || cplusplus;
    // A C++ source replaces the linker driver, while other sources fill it only when it is empty.
    // For "a.c", "b.cpp", "c.c" the driver is first the C one, then the C++ one, and "c.c" leaves
    // that in place. A C++ source whose specification has no C++ driver takes the second branch
    // like a C source.
    if (cplusplus && _compiler->execCPlusPlusLinkerPath()) {
        compilation.linkerDriver = *_compiler->execCPlusPlusLinkerPath();
    } else if (compilation.linkerDriver.empty() && _compiler->execPath()) {
        compilation.linkerDriver = _compiler->execPath()->raw();
    }

    for (std::string const &argument : options.linkerArgs()) {
        if (std::find(compilation.linkerArguments.begin(), compilation.linkerArguments.end(), argument) == compilation.linkerArguments.end()) {
            compilation.linkerArguments.push_back(argument);
        }
    }
    return true;
}

// Chooses the launcher and compiler from the settings, with the specification's own compiler as
// the fallback. The result always has a value for the compiler field from one of these sources,
// while an empty launcher means the compiler is started directly. An unusable choice prints its
// error and gives no value, which makes resolveSource fail.
ext::optional<ClangResolver::Programs> ClangResolver::
programs(pbxsetting::Environment const &environment, bool cplusplus, std::string const &ownCompiler) const
{
    NamedPrograms::Choice compiler = _programs.choose(environment, cplusplus ? std::vector<std::string> { "CPLUSPLUS", "CC" } : std::vector<std::string> { "CC" });
    NamedPrograms::Choice launcher = _programs.choose(environment, { "C_COMPILER_LAUNCHER" });
    // The compiler is checked first, and the first error ends the search, so a single line is
    // printed even if both are wrong.
    for (NamedPrograms::Choice const *choice : { &compiler, &launcher }) {
        if (choice->error) {
            fprintf(stderr, "%s\n", choice->error->c_str());
            return ext::nullopt;
        }
    }
    // The launcher comes first in this list. Both fields are filled from paths of the same type,
    // so swapping them would still compile.
    Programs chosen { launcher.path, compiler.path };
    if (chosen.compiler.empty()) {
        /* The launcher starts the compiler: it gets the one the build
         * would start itself. */
        chosen.compiler = chosen.launcher.empty() ? ownCompiler : _programs.find(ownCompiler).value_or(ownCompiler);
    }
    return chosen;
}

// Plans the run that makes a shared precompiled header, called by resolveSource once for each new
// hash. It uses the environment and programs of the source that asked first. The arguments arrive
// complete with dialect and flags, so only dependency output, input and output are added here.
void ClangResolver::
resolvePrecompiledHeader(Context *toolContext, pbxsetting::Environment const &environment, PrecompiledHeaderInfo const &precompiledHeaderInfo, Programs const &run) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;
    std::string const &input = precompiledHeaderInfo.prefixHeader;
    std::string output = environment.expand(precompiledHeaderInfo.compileOutputPath());

    Environment toolEnvironment = Environment::Create(_compiler, environment, workingDirectory, { Input(input, precompiledHeaderInfo.fileType) }, { output });
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, precompiledHeaderInfo.fileType);

    // This is a copy, so the additions below, including the compiler placed in front for a
    // launcher, do not change the arguments held in the header's description.
    std::vector<std::string> arguments = precompiledHeaderInfo.arguments;
    ext::optional<std::string> dependencyInfoFile = DependencyInfoFile(_compiler, RunSettings(toolEnvironment));
    AppendDependencyInfoFlags(&arguments, _compiler, settings, dependencyInfoFile);
    AppendInputOutputFlags(&arguments, _compiler, input, output);

    ext::optional<std::string> dialect = DialectOf(precompiledHeaderInfo.fileType);
    bool cplusplus = IsCPlusPlusDialect(dialect);

    std::vector<uint8_t> criteria = precompiledHeaderInfo.serialize();
    std::string criteriaPath = settings.expand(precompiledHeaderInfo.serializedOutputPath());

    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(run.launcher.empty() ? run.compiler : run.launcher);
    if (!run.launcher.empty()) {
        arguments.insert(arguments.begin(), run.compiler);
    }
    invocation.arguments = arguments;
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = toolEnvironment.outputs(workingDirectory);
    invocation.dependencyInfo = DependencyInfo(dependencyInfoFile);
    invocation.logMessage = CompileLogMessage(_compiler, cplusplus ? "ProcessPCH++" : "ProcessPCH", input, dialect, output,
        settings.resolve("variant"), settings.resolve("arch"), workingDirectory);
    invocation.priority = toolContext->currentPhaseInvocationPriority;

    toolContext->invocations.push_back(invocation);
    // The serialized description is written beside the run as an ordinary, non-executable file
    // with literal contents.
    toolContext->auxiliaryFiles.push_back(AuxiliaryFile::Data(criteriaPath, criteria, false));
}

// Looks for the requested version with ".compiler" added to its name, so
// "com.apple.compilers.llvm.clang.1_0" finds the very specification used as the default. A version
// that is not found falls back to that default, without a message. Null is returned, after an
// error line, only when both lookups fail.
std::unique_ptr<ClangResolver> ClangResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, std::string const &gccVersion)
{
    pbxspec::PBX::Compiler::shared_ptr compiler = specManager->compiler(gccVersion + ".compiler", specDomains);
    if (compiler == nullptr) {
        compiler = specManager->compiler("com.apple.compilers.llvm.clang.1_0.compiler", specDomains);
    }
    if (compiler == nullptr) {
        fprintf(stderr, "error: couldn't get default compiler\n");
        return nullptr;
    }
    return std::unique_ptr<ClangResolver>(new ClangResolver(compiler));
}
