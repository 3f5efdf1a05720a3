#include <pbxbuild/Tool/LinkerResolver.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/LinuxArchiveLine.h>
#include <pbxbuild/Tool/LinuxLinkLine.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <libutil/FSUtil.h>
#include <pbxsetting/Type.h>

#include <algorithm>
#include <cstdio>

using pbxbuild::Tool::LinkerResolver;
using pbxbuild::Tool::Invocation;
using pbxbuild::Tool::LinuxArchiveFlags;
using pbxbuild::Tool::LinuxLinkFacts;
using pbxbuild::Tool::LinuxLinkLine;
using pbxbuild::Tool::TranslateArchiveFlags;
using pbxbuild::Tool::TranslateLinkLine;
using libutil::FSUtil;

namespace {

char const LinkerIdentifier[] = "com.apple.pbx.linkers.ld";
char const LibrarianIdentifier[] = "com.apple.pbx.linkers.libtool";
char const UniversalIdentifier[] = "com.apple.xcode.linkers.lipo";

bool
IsFramework(pbxbuild::Tool::Input const &library)
{
    return library.fileType != nullptr && library.fileType->isFrameworkWrapper().value_or(false);
}

void
AppendLibraryArguments(std::vector<std::string> *arguments, std::vector<pbxbuild::Tool::Input> const &libraries)
{
    /* Only neighbouring repeats of a folder collapse: link order matters. */
    std::string previousFolder;
    bool first = true;
    for (pbxbuild::Tool::Input const &library : libraries) {
        if (IsFramework(library)) {
            continue;
        }
        std::string folder = FSUtil::GetDirectoryName(library.path);
        /* A library named without a folder gives no bare "-L", which
         * would take the next word for its folder. */
        if ((first || folder != previousFolder) && !folder.empty()) {
            arguments->push_back("-L" + folder);
        }
        previousFolder = folder;
        first = false;
    }
}

/* Whether a library is a static archive: the one kind whose members a
 * librarian takes into the library it makes. A framework or a dynamic
 * library adds nothing to an archive. */
bool
IsArchive(pbxbuild::Tool::Input const &library)
{
    if (IsFramework(library)) {
        return false;
    }
    if (library.fileType != nullptr && library.fileType->identifier() == "archive.ar") {
        return true;
    }
    return FSUtil::GetFileExtension(library.path) == "a";
}

/*
 * An ELF linker reads each archive once, where it stands, and takes
 * lib<name>.so over lib<name>.a for -l<name>. So the libraries of a link
 * for ELF are named by their paths, one group the linker reads until no
 * archive resolves anything more: each is the exact file the project
 * names, in any order. The platform's link script spells a shared object
 * -l<name> (or -l:<file name>) where that finds exactly it, so that the
 * product records no build folder, and a path that does not exist
 * -l<name>. A library of a Mac SDK is the Linux library of its purpose,
 * or none when the C library has it.
 */
void
AppendLibraryPaths(std::vector<std::string> *arguments, std::vector<pbxbuild::Tool::Input> const &libraries)
{
    bool any = false;
    for (pbxbuild::Tool::Input const &library : libraries) {
        if (IsFramework(library)) {
            continue;
        }
        ext::optional<std::string> sdkLibrary = pbxbuild::Tool::LinuxSDKLibrary(library.path);
        if (sdkLibrary && sdkLibrary->empty()) {
            continue;
        }
        if (!any) {
            arguments->push_back("-Wl,--start-group");
            any = true;
        }
        arguments->push_back(sdkLibrary ? "-l" + *sdkLibrary : library.path);
    }
    if (any) {
        arguments->push_back("-Wl,--end-group");
    }
}

void
AppendLibraryNames(std::vector<std::string> *arguments, std::vector<pbxbuild::Tool::Input> const &libraries, bool frameworksOnly)
{
    for (pbxbuild::Tool::Input const &library : libraries) {
        if (frameworksOnly && !IsFramework(library)) {
            continue;
        }
        std::string base = FSUtil::GetBaseNameWithoutExtension(library.path);
        if (IsFramework(library)) {
            arguments->push_back("-framework");
            arguments->push_back(base);
        } else if (base == "lib") {
            /* No name to look for ("lib.a"): a bare "-l" would take the
             * next word for one. */
            continue;
        } else if (base.compare(0, 3, "lib") == 0) {
            arguments->push_back("-l" + base.substr(3));
        } else {
            arguments->push_back("-l" + base);
        }
    }
}

/* A framework the build makes (in the products folder), not one of a
 * Mac SDK. */
bool
IsBuiltFramework(pbxbuild::Tool::Input const &library, pbxsetting::Environment const &environment)
{
    std::string products = environment.resolve("BUILT_PRODUCTS_DIR");
    return IsFramework(library) && !products.empty() && FSUtil::GetDirectoryName(library.path) == products;
}

/* Whether a link for Linux has no use for the library: a part of the C
 * library, or a framework of a Mac SDK. */
bool
LeftOutOnLinux(pbxbuild::Tool::Input const &library, pbxsetting::Environment const &environment)
{
    if (IsFramework(library)) {
        return !IsBuiltFramework(library, environment);
    }
    ext::optional<std::string> sdkLibrary = pbxbuild::Tool::LinuxSDKLibrary(library.path);
    return sdkLibrary && sdkLibrary->empty();
}

/* What the Linux meaning of the link depends on; `linkEnvironment` holds
 * the defaults of the linker's options as well. */
pbxbuild::Tool::LinuxLinkFacts
LinkFacts(
    pbxspec::PBX::Linker const &linker,
    pbxsetting::Environment const &environment,
    pbxsetting::Environment const &linkEnvironment,
    std::vector<pbxbuild::Tool::Input> const &libraries)
{
    pbxbuild::Tool::LinuxLinkFacts facts;
    facts.targetName = environment.resolve("TARGET_NAME");
    /* The kind of object the line makes, which the project may set apart
     * from the product's. */
    facts.machOType = linkEnvironment.resolve("CLANG_MACH_O_TYPE");
    if (facts.machOType.empty()) {
        facts.machOType = environment.resolve("MACH_O_TYPE");
    }
    facts.executableSuffix = environment.resolve("EXECUTABLE_SUFFIX");
    for (char const *sanitizer : { "ENABLE_ADDRESS_SANITIZER", "ENABLE_THREAD_SANITIZER", "ENABLE_UNDEFINED_BEHAVIOR_SANITIZER" }) {
        facts.sanitizer = facts.sanitizer || pbxsetting::Type::ParseBoolean(environment.resolve(sanitizer));
    }
    facts.bundleLoader = !environment.resolve("BUNDLE_LOADER").empty();
    facts.architecture = environment.resolve("CURRENT_ARCH");
    if (linker.options()) {
        for (pbxspec::PBX::PropertyOption::shared_ptr const &option : *linker.options()) {
            if (option->name() == "LD_MAP_FILE_PATH" && option->defaultValue()) {
                facts.defaultMapPath = environment.expand(*option->defaultValue());
            }
        }
    }
    for (pbxbuild::Tool::Input const &library : libraries) {
        if (IsBuiltFramework(library, environment)) {
            facts.builtFrameworks.push_back(FSUtil::GetBaseNameWithoutExtension(library.path));
        }
    }
    return facts;
}

/* The project's own words of a link: those of the options that carry its
 * linker flags, as they stand in the line. */
std::vector<std::string>
ProjectWords(pbxspec::PBX::Linker const &linker, pbxbuild::Tool::Environment const &toolEnvironment, std::string const &workingDirectory)
{
    pbxspec::PBX::PropertyOption::vector own;
    if (linker.options()) {
        for (pbxspec::PBX::PropertyOption::shared_ptr const &option : *linker.options()) {
            if (option->name() == "ALL_OTHER_LDFLAGS" || option->name() == "OTHER_LDRFLAGS") {
                own.push_back(option);
            }
        }
    }
    return pbxbuild::Tool::OptionsResult::Create(toolEnvironment.toolEnvironment(), workingDirectory, own, nullptr, {}).arguments();
}

}

LinkerResolver::
LinkerResolver(pbxspec::PBX::Linker::shared_ptr const &linker) :
    _linker(linker)
{
}

bool LinkerResolver::
resolve(
    Context *toolContext,
    pbxsetting::Environment const &environment,
    std::vector<Input> const &inputs,
    std::vector<Input> const &libraries,
    std::string const &output,
    std::vector<std::string> const &specialArguments,
    std::string const &executable) const
{
    std::string const &identifier = _linker->identifier();
    bool isLinker = identifier == LinkerIdentifier;
    bool isLibrarian = identifier == LibrarianIdentifier;
    bool isUniversal = identifier == UniversalIdentifier;
    std::string const &workingDirectory = toolContext->workingDirectory;

    std::vector<std::string> arguments = specialArguments;

    ext::optional<AuxiliaryFile> fileList;
    if (_linker->supportsInputFileList().value_or(false) || isLibrarian) {
        std::string path = environment.expand(pbxsetting::Value::Parse("$(LINK_FILE_LIST_$(variant)_$(arch))"));
        std::vector<uint8_t> contents;
        for (Input const &input : inputs) {
            contents.insert(contents.end(), input.path.begin(), input.path.end());
            contents.push_back('\n');
        }
        fileList = AuxiliaryFile::Data(path, contents, false);
    }

    bool elf = WritesELF(*_linker);
    Environment toolEnvironment = Environment::Create(_linker, environment, workingDirectory, inputs, { output });
    /* A link for Linux searches folders for the frameworks the build
     * makes alone: "-F" means nothing to it otherwise. */
    bool linuxLink = elf && isLinker;
    ext::optional<LinuxLinkFacts> linuxFacts;
    if (linuxLink) {
        linuxFacts = LinkFacts(*_linker, environment, toolEnvironment.toolEnvironment(), libraries);
    }

    /* Every link searches the products folder, as on a Mac: a library
     * that another target makes is found by "-l" whether or not the
     * Frameworks phase lists it. */
    std::string products = environment.resolve("BUILT_PRODUCTS_DIR");
    if (isLinker && !products.empty()) {
        arguments.push_back("-L" + products);
    }
    AppendLibraryArguments(&arguments, libraries);
    if ((!isLibrarian || environment.resolve("MACH_O_TYPE") != "staticlib") && (!linuxLink || !linuxFacts->builtFrameworks.empty()) && !products.empty()) {
        arguments.push_back("-F" + products);
    }
    if (elf && !isLibrarian) {
        AppendLibraryPaths(&arguments, libraries);
    }
    AppendLibraryNames(&arguments, libraries, elf && !isLibrarian);
    if (elf && isLibrarian) {
        /* ar finds no library by -L and -l: the librarian gets the path of
         * each archive whose members it takes in, in phase order, and
         * nothing for the other libraries. */
        arguments = specialArguments;
        for (Input const &library : libraries) {
            if (IsArchive(library)) {
                arguments.push_back(FSUtil::ResolveRelativePath(library.path, workingDirectory));
            }
        }
    }

    /*
     * What the step read, reported as it runs: Apple's ld writes its
     * binary report when asked by these arguments. For ELF the platform's
     * link and archive scripts write a makefile rule instead, the linker's
     * own report of every file it read or the archives taken in, at the
     * path their command line gives them. The path is read with the
     * defaults of the tool's own options, where the platform sets it.
     */
    std::vector<Invocation::DependencyInfo> dependencyInfo;
    if ((isLinker || (elf && isLibrarian)) && _linker->dependencyInfoFile()) {
        std::string path = toolEnvironment.toolEnvironment().expand(*_linker->dependencyInfoFile());
        if (!path.empty() && elf) {
            dependencyInfo.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, FSUtil::ResolveRelativePath(path, workingDirectory)));
        } else if (!path.empty()) {
            dependencyInfo.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Binary, path));
            arguments.insert(arguments.end(), { "-Xlinker", "-dependency_info", "-Xlinker", path });
        }
    }

    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    std::vector<std::string> archives;
    if (elf && isLibrarian) {
        /* The librarian's flags take in archives too, after those of the
         * phase; one the phase lists already goes in once. A "-l" name is
         * looked for in the products folder first, as a link looks for it
         * and as a Mac's libtool does, then in the search paths. */
        std::vector<std::string> flagWords;
        if (!products.empty()) {
            flagWords.push_back("-L" + products);
        }
        flagWords.insert(flagWords.end(), options.arguments().begin(), options.arguments().end());
        LinuxArchiveFlags flags = TranslateArchiveFlags(flagWords, environment.resolve("TARGET_NAME"));
        for (std::string const &warning : flags.warnings) {
            fprintf(stderr, "%s\n", warning.c_str());
        }
        if (flags.error) {
            fprintf(stderr, "%s\n", flags.error->c_str());
            return false;
        }
        std::vector<std::string> words;
        for (std::string const &word : flags.arguments) {
            bool archive = std::find(flags.archives.begin(), flags.archives.end(), word) != flags.archives.end();
            std::string path = archive ? FSUtil::ResolveRelativePath(word, workingDirectory) : word;
            /* However either path is spelled, it is one file. */
            if (archive && std::any_of(arguments.begin(), arguments.end(), [&](std::string const &argument) {
                    return FSUtil::NormalizePath(argument) == FSUtil::NormalizePath(path);
                })) {
                continue;
            }
            if (archive) {
                archives.push_back(path);
            }
            words.push_back(path);
        }
        options = OptionsResult(std::move(words), options.environment(), options.linkerArgs());
    }
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, executable, arguments);

    std::vector<std::string> commandArguments = expansions.arguments();
    if (isUniversal) {
        commandArguments.erase(std::remove(commandArguments.begin(), commandArguments.end(), "-arch_only"), commandArguments.end());
    }
    std::vector<std::string> symbolLists;
    if (linuxLink) {
        linuxFacts->workingDirectory = workingDirectory;
        linuxFacts->projectWords = ProjectWords(*_linker, toolEnvironment, workingDirectory);
        LinuxLinkLine line = TranslateLinkLine(commandArguments, *linuxFacts);
        if (line.error) {
            fprintf(stderr, "%s\n", line.error->c_str());
            return false;
        }
        for (std::string const &warning : line.warnings) {
            fprintf(stderr, "%s\n", warning.c_str());
        }
        commandArguments = std::move(line.arguments);
        symbolLists = std::move(line.symbolLists);
        archives = std::move(line.archives);
    }

    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = commandArguments;
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = toolEnvironment.outputs(workingDirectory);
    /*
     * The libraries are named in the arguments, not passed as inputs; the
     * link still has to run again when one of them changes. Libraries that
     * no step produces (those of the SDK) are phony inputs as well, so a
     * missing one does not stop the build before the linker reports it.
     */
    for (Input const &library : libraries) {
        /* A librarian reads the archives alone: a framework or a dynamic
         * library that never changes the archive is no input of it. */
        if (isLibrarian && !IsArchive(library)) {
            continue;
        }
        if (linuxLink && LeftOutOnLinux(library, environment)) {
            continue;
        }
        std::string path = FSUtil::ResolveRelativePath(library.path, workingDirectory);
        invocation.inputDependencies.push_back(path);
        invocation.phonyInputs.push_back(path);
    }
    /* Archives the flags name are inputs as the phase's libraries are. */
    for (std::string const &archive : archives) {
        std::string path = FSUtil::ResolveRelativePath(archive, workingDirectory);
        invocation.inputDependencies.push_back(path);
        invocation.phonyInputs.push_back(path);
    }
    /* What a library exports is decided by its symbol lists; a missing
     * one is for the link to report, as a missing library is. */
    for (std::string const &list : symbolLists) {
        std::string path = FSUtil::ResolveRelativePath(list, workingDirectory);
        invocation.inputDependencies.push_back(path);
        invocation.phonyInputs.push_back(path);
    }
    /* The list, not the object files, says what goes into the product: a
     * source taken out of the target changes only the list. */
    if (fileList) {
        invocation.inputDependencies.push_back(FSUtil::ResolveRelativePath(fileList->path, workingDirectory));
    }
    invocation.dependencyInfo = dependencyInfo;
    invocation.dependencyInfoOnlyTracks = elf;
    invocation.logMessage = expansions.logMessage();
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(invocation);

    if (fileList) {
        toolContext->auxiliaryFiles.push_back(*fileList);
    }
    return true;
}

bool LinkerResolver::
WritesELF(pbxspec::PBX::Linker const &linker)
{
    std::vector<std::string> const &formats = linker.binaryFormats().value_or(std::vector<std::string>());
    return std::find(formats.begin(), formats.end(), "elf") != formats.end();
}

std::unique_ptr<LinkerResolver> LinkerResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, std::string const &identifier)
{
    pbxspec::PBX::Linker::shared_ptr linker = specManager->linker(identifier, specDomains);
    if (linker == nullptr) {
        fprintf(stderr, "warning: could not find linker %s\n", identifier.c_str());
        return nullptr;
    }
    return std::unique_ptr<LinkerResolver>(new LinkerResolver(linker));
}
