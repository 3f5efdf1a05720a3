/*
 * One Swift compile per variant and architecture. Its arguments, in order:
 * the specification's options and template, search paths, whether the
 * module is a library, the inputs, the output file map and module outputs,
 * the arguments handed to the embedded Clang, the generated Objective-C
 * header, the bridging header and the target's own module.
 */

#include <pbxbuild/Tool/SwiftResolver.h>

#include <pbxbuild/Tool/CompilerCommon.h>
#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Dictionary.h>
#include <plist/Format/Format.h>
#include <plist/Format/Formats.h>
#include <plist/Scalars.h>
#include <pbxsetting/Type.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include <cstdio>

using pbxbuild::Tool::CompilerCommon;
using pbxbuild::Tool::Invocation;
using pbxbuild::Tool::SwiftResolver;
using libutil::FSUtil;

namespace {

// Auxiliary files take their contents as bytes, so text built as a string is copied over byte for
// byte, with no terminator added.
std::vector<uint8_t>
Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Decides between the two quoting styles of OverlayScalar: true if the text holds a byte from 0x00
// to 0x1f or 0x7f. Empty text gives false and so ends up in single quotes.
bool
NeedsDoubleQuotes(std::string const &text)
{
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would pass for a control
        // character in the test below; the cast keeps it above 0x7f.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

/*
 * A path as one scalar of the overlay. Single quotes take every character
 * literally but a single quote, which is doubled; a path with control
 * characters (a line feed would be folded into a blank) is written in
 * double quotes instead, with backslash escapes.
 */
std::string
OverlayScalar(std::string const &text)
{
    if (!NeedsDoubleQuotes(text)) {
        // The quote itself is added first and its double right after, so /a/it's becomes
        // '/a/it''s'. A backslash needs nothing here.
        std::string result = "'";
        for (char c : text) {
            result += c;
            if (c == '\'') {
                result += '\'';
            }
        }
        return result + "'";
    }

    static char const digits[] = "0123456789ABCDEF";
    std::string result = "\"";
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        // Inside double quotes the quote would end the scalar and the backslash would start an
        // escape, so both get a backslash in front.
        if (c == '"' || c == '\\') {
            result += '\\';
            result += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            // Two hex digits, high half first: a line feed, 0x0a, is written as \x0A and 0x7f as
            // \x7F.
            result += "\\x";
            result += digits[byte >> 4];
            result += digits[byte & 0xf];
        } else {
            result += c;
        }
    }
    return result + "\"";
}

// Describes one folder with one file in it for Clang's virtual file system: opening name inside
// directory reads externalContents instead. The paths are the only variable parts and must go
// through OverlayScalar, or a quote in a folder name would end its scalar early. The single quotes
// and the comma before the closing brace are fine in YAML but not in JSON.
std::string
OverlayText(std::string const &directory, std::string const &name, std::string const &externalContents)
{
    return
        "{\n"
        "  'version': 0,\n"
        "  'case-sensitive': 'false',\n"
        "  'roots': [{\n"
        "    'type': 'directory',\n"
        "    'name': " + OverlayScalar(directory) + ",\n"
        "    'contents': [{\n"
        "      'type': 'file',\n"
        "      'name': " + OverlayScalar(name) + ",\n"
        "      'external-contents': " + OverlayScalar(externalContents) + ",\n"
        "    }]\n"
        "  }]\n"
        "}\n";
}

// Sets the values in the order of the list and hands the dictionary to the caller, who may add
// further keys to it, as resolve does for the bitcode file.
std::unique_ptr<plist::Dictionary>
Entry(std::vector<std::pair<char const *, std::string>> const &values)
{
    std::unique_ptr<plist::Dictionary> entry = plist::Dictionary::New();
    for (auto const &value : values) {
        entry->set(value.first, plist::String::New(value.second));
    }
    return entry;
}

/* A key set again moves to the end of the map. */
void
SetLast(plist::Dictionary *dictionary, std::string const &key, std::unique_ptr<plist::Object> value)
{
    // Removing the key first gives up its old position. An input path listed twice thus leaves one
    // entry, holding the later values at the later place.
    dictionary->remove(key);
    dictionary->set(key, std::move(value));
}

// Finds the folder the linker searches for the Swift libraries. A value in SWIFT_LIBRARY_PATH wins
// and is returned without looking at the disk; otherwise the toolchains are probed. An empty
// result means nothing was found, and resolve then adds no -L argument.
std::string
SwiftLibraryFolder(pbxbuild::Tool::Context const *toolContext, pbxsetting::Environment const &settings)
{
    std::string path = settings.resolve("SWIFT_LIBRARY_PATH");
    if (!path.empty()) {
        return path;
    }

    std::string library = "lib" + settings.resolve("SWIFT_STDLIB") + ".dylib";
    std::vector<std::string> names;
    // The SDK refers to its platform weakly, so lock can come back empty. The name with the
    // platform folder is then left out and the two general names are still tried.
    if (toolContext->sdk != nullptr) {
        if (std::shared_ptr<xcsdk::SDK::Platform> platform = toolContext->sdk->platform().lock()) {
            names.push_back("swift/" + platform->name() + "/" + library);
        }
    }
    // With SWIFT_STDLIB set to swiftCore, the names end as swift/libswiftCore.dylib and
    // libswiftCore.dylib, from the most specific place to the least.
    names.push_back("swift/" + library);
    names.push_back(library);

    libutil::Filesystem const *filesystem = libutil::Filesystem::GetDefaultUNSAFE();
    // Toolchain order outweighs name order: all names are tried in the first toolchain before the
    // second is looked at, so a library directly in usr/lib of the first beats one in a platform
    // folder of the second.
    for (std::shared_ptr<xcsdk::SDK::Toolchain> const &toolchain : toolContext->toolchains) {
        for (std::string const &name : names) {
            std::string candidate = toolchain->path() + "/usr/lib/" + name;
            if (filesystem->exists(candidate)) {
                return FSUtil::GetDirectoryName(candidate);
            }
        }
    }
    return std::string();
}

}

SwiftResolver::
SwiftResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler) :
    _compiler(compiler)
{
}

// Plans a single compile for all inputs and records its results in the tool context: the
// invocation, the auxiliary files it reads, the module's paths and the linker arguments. File
// names are worked out first, because the output file map, the declared outputs, the arguments and
// the module info must all use the same ones.
void SwiftResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::string const &outputDirectory) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    Environment toolEnvironment = Environment::Create(_compiler, environment, workingDirectory, inputs, { });
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    // Passing options as an lvalue picks the overload that copies the arguments, so options is
    // still whole when its environment is read for the invocation below.
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    std::string moduleName = settings.resolve("SWIFT_MODULE_NAME");
    std::string headerName = settings.resolve("SWIFT_OBJC_INTERFACE_HEADER_NAME");
    // For the module App in the folder /o these are /o/App.swiftmodule and /o/App.swiftdoc. The
    // arguments added below name only the module path; the compiler puts the documentation file
    // beside it under the same base name, so the two paths have to stay in step.
    std::string modulePath = outputDirectory + "/" + moduleName + ".swiftmodule";
    std::string docPath = FSUtil::GetDirectoryName(modulePath) + "/" + moduleName + ".swiftdoc";
    std::string headerPath = outputDirectory + "/" + headerName;
    std::string outputFileMapPath = outputDirectory + "/" + moduleName + "-OutputFileMap.json";

    /* What the compiler writes for each input; inputs of one base name get
     * the names their build files were told apart by. */
    bool bitcode = pbxsetting::Type::ParseBoolean(settings.resolve("ENABLE_BITCODE"));
    plist::Dictionary outputFileMap;
    // This entry speaks for the module as a whole, not for one input, so it holds nothing but the
    // dependency file of the whole compile.
    outputFileMap.set("", Entry({ { "swift-dependencies", outputDirectory + "/" + moduleName + "-master.swiftdeps" } }));

    std::vector<std::string> outputs;
    std::vector<Invocation::DependencyInfo> dependencyInfo;
    for (Input const &input : inputs) {
        // All inputs write into one folder, so a/Item.swift and b/Item.swift would both claim
        // Item.o. The disambiguator, when present, replaces the base name for every file derived
        // below.
        std::string base = outputDirectory + "/" + input.fileNameDisambiguator.value_or(FSUtil::GetBaseNameWithoutExtension(input.path));
        std::string object = base + ".o";
        std::string partialModule = base + "~partial.swiftmodule";
        std::string bitcodeFile = base + ".bc";
        std::string dependencies = base + ".d";
        std::string swiftDependencies = base + ".swiftdeps";

        outputs.push_back(object);
        outputs.push_back(partialModule);
        // The bitcode file is declared under the same condition that puts it in the map below.
        // Change both together, or the build would expect a file the compiler was never told to
        // write.
        if (bitcode) {
            outputs.push_back(bitcodeFile);
        }
        outputs.push_back(dependencies);
        outputs.push_back(swiftDependencies);
        dependencyInfo.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, dependencies));

        std::unique_ptr<plist::Dictionary> entry = Entry({ { "swiftmodule", partialModule }, { "object", object } });
        if (bitcode) {
            entry->set("llvm-bc", plist::String::New(bitcodeFile));
        }
        entry->set("diagnostics", plist::String::New(base + ".dia"));
        entry->set("dependencies", plist::String::New(dependencies));
        entry->set("swift-dependencies", plist::String::New(swiftDependencies));
        SetLast(&outputFileMap, input.path, std::move(entry));
    }
    // These belong to the module and not to an input, so they are added once, after the loop.
    outputs.push_back(modulePath);
    outputs.push_back(docPath);
    outputs.push_back(headerPath);

    std::vector<AuxiliaryFile> auxiliaryFiles;
    // Gives the contents, or null with an error text. After a failure the compile is still
    // planned, but without the map, which is why the pointer is tested again before
    // -output-file-map is added.
    auto serialized = plist::Format::Format<plist::Format::JSON>::Serialize(&outputFileMap, plist::Format::JSON::Create());
    if (serialized.first != nullptr) {
        auxiliaryFiles.push_back(AuxiliaryFile::Data(outputFileMapPath, *serialized.first, false));
    } else {
        fprintf(stderr, "error: %s\n", serialized.second.c_str());
    }

    // With a module map of its own, the target's Objective-C module would name the generated
    // header, which this very compile has yet to write. Clang is therefore shown another map under
    // the final map's path: the same contents plus a submodule that excludes that header.
    ext::optional<ModuleMapInfo::Entry> const &moduleMap = toolContext->moduleMapInfo.modulemap;
    std::string overlayPath = settings.expand(pbxsetting::Value::Parse("$(TARGET_TEMP_DIR)/unextended-module-overlay.yaml"));
    if (moduleMap) {
        std::string unextendedPath = settings.expand(pbxsetting::Value::Parse("$(TARGET_TEMP_DIR)/unextended-module.modulemap"));
        std::string swiftModule =
            "\n"
            "module " + settings.resolve("PRODUCT_MODULE_NAME") + ".__Swift {\n"
            "  exclude header \"" + headerName + "\"\n"
            "}\n";
        // The target's map is kept as it is and the submodule follows as a second chunk. Its
        // leading line break keeps the word module off the map's last line when that line has no
        // end of its own.
        auxiliaryFiles.push_back(AuxiliaryFile(unextendedPath, { moduleMap->contents, AuxiliaryFile::Chunk::Data(Bytes(swiftModule)) }, false));

        // A final path of /b/Modules/module.modulemap is split into the folder /b/Modules and the
        // file module.modulemap, and reading that file then gives the contents of unextendedPath.
        std::string overlay = OverlayText(FSUtil::GetDirectoryName(moduleMap->finalPath), FSUtil::GetBaseName(moduleMap->finalPath), unextendedPath);
        auxiliaryFiles.push_back(AuxiliaryFile::Data(overlayPath, Bytes(overlay), false));
    }

    std::vector<std::string> arguments = expansions.arguments();
    // The products folder goes ahead of the folders from the settings. Search paths are tried in
    // order, so a module just built is found before one of the same name elsewhere.
    std::string builtProducts = settings.resolve("BUILT_PRODUCTS_DIR");
    CompilerCommon::AppendCompoundFlags(&arguments, "-I", false, { builtProducts });
    CompilerCommon::AppendCompoundFlags(&arguments, "-I", false, pbxsetting::Type::ParseList(settings.resolve("SWIFT_INCLUDE_PATHS")));
    CompilerCommon::AppendCompoundFlags(&arguments, "-F", false, { builtProducts });
    CompilerCommon::AppendCompoundFlags(&arguments, "-F", false, pbxsetting::Type::ParseList(settings.resolve("FRAMEWORK_SEARCH_PATHS")));

    // Swift allows top-level code in main.swift, and takes a lone input for such a file whatever
    // its name. Without a main.swift the compiler has to be told to parse the inputs as a library.
    // Only the exact base name counts: Main.swift does not.
    bool hasMain = false;
    for (Input const &input : inputs) {
        if (FSUtil::GetBaseName(input.path) == "main.swift") {
            hasMain = true;
        }
    }
    if (!hasMain && !pbxsetting::Type::ParseBoolean(settings.resolve("SWIFT_LIBRARIES_ONLY"))) {
        arguments.push_back("-parse-as-library");
    }
    arguments.push_back("-c");

    // Whole-module mode can come from its own setting or from the optimization level
    // -Owholemodule. One whole-module compile is spread over threads with -num-threads, and only
    // if the parallel setting is on too; in all other cases -j8 allows up to eight jobs at a time.
    bool wholeModule = pbxsetting::Type::ParseBoolean(settings.resolve("SWIFT_WHOLE_MODULE_OPTIMIZATION")) || settings.resolve("SWIFT_OPTIMIZATION_LEVEL") == "-Owholemodule";
    if (wholeModule && pbxsetting::Type::ParseBoolean(settings.resolve("SWIFT_USE_PARALLEL_WHOLE_MODULE_OPTIMIZATION"))) {
        arguments.push_back("-num-threads");
        arguments.push_back("8");
    } else {
        arguments.push_back("-j8");
    }

    for (Input const &input : inputs) {
        arguments.push_back(input.path);
    }
    // Naming a map that was not written would make the compile fail, so this follows the outcome
    // of the serialization above.
    if (serialized.first != nullptr) {
        arguments.push_back("-output-file-map");
        arguments.push_back(outputFileMapPath);
    }
    // The module path is the value of -emit-module-path and must stay directly behind it; add
    // further flags before that pair or after it.
    arguments.insert(arguments.end(), { "-parseable-output", "-serialize-diagnostics", "-emit-dependencies", "-emit-module", "-emit-module-path", modulePath });

    // The flags are gathered in a list of their own because swiftc hands on just one word per
    // -Xcc. A flag made of two words, such as -I and a folder, thus needs -Xcc before each of
    // them.
    std::vector<std::string> clangArguments;
    CompilerCommon::AppendIncludePathFlags(&clangArguments, settings, toolContext->searchPaths, toolContext->headermapInfo);
    CompilerCommon::AppendCompoundFlags(&clangArguments, "-D", true, pbxsetting::Type::ParseList(settings.resolve("GCC_PREPROCESSOR_DEFINITIONS")));
    for (std::string const &argument : clangArguments) {
        arguments.push_back("-Xcc");
        arguments.push_back(argument);
    }

    arguments.insert(arguments.end(), { "-emit-objc-header", "-emit-objc-header-path", headerPath });
    std::string bridgingHeader = settings.resolve("SWIFT_OBJC_BRIDGING_HEADER");
    // An empty setting means there is no bridging header. Passing the flag anyway would give it an
    // empty path.
    if (!bridgingHeader.empty()) {
        arguments.push_back("-import-objc-header");
        arguments.push_back(bridgingHeader);
    }
    // Importing the target's own Objective-C module makes Clang read its module map, so the
    // overlay has to go along with it. The option and its path are two words and take one -Xcc
    // each.
    if (moduleMap) {
        arguments.insert(arguments.end(), { "-import-underlying-module", "-Xcc", "-ivfsoverlay", "-Xcc", overlayPath });
    }
    arguments.push_back("-Xcc");
    // Written as one word with its folder, the option needs a single -Xcc. Clang resolves relative
    // paths in the flags above against this folder.
    arguments.push_back("-working-directory" + workingDirectory);

    std::string variant = settings.resolve("variant");
    std::string arch = settings.resolve("arch");

    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = std::move(arguments);
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = std::move(outputs);
    invocation.dependencyInfo = std::move(dependencyInfo);
    invocation.logMessage = "CompileSwiftSources " + variant + " " + arch + " " + _compiler->identifier();
    invocation.priority = toolContext->currentPhaseInvocationPriority;

    // The copy has to come first: the next line moves the invocation into the list kept for its
    // variant and architecture, and leaves nothing to copy.
    toolContext->invocations.push_back(invocation);
    toolContext->variantArchitectureInvocations[std::make_pair(variant, arch)].push_back(std::move(invocation));
    toolContext->auxiliaryFiles.insert(toolContext->auxiliaryFiles.end(), auxiliaryFiles.begin(), auxiliaryFiles.end());

    toolContext->swiftModuleInfo.push_back(SwiftModuleInfo(arch, moduleName, modulePath, docPath, headerPath, pbxsetting::Type::ParseBoolean(settings.resolve("SWIFT_INSTALL_OBJC_HEADER"))));

    CompilationInfo &compilation = toolContext->compilationInfo;
    // A driver that is already set stays, so a target that also needs clang++ does not lose it
    // here.
    if (compilation.linkerDriver.empty()) {
        compilation.linkerDriver = "clang";
    }
    std::string libraryFolder = SwiftLibraryFolder(toolContext, settings);
    if (!libraryFolder.empty()) {
        compilation.linkerArguments.push_back("-L" + libraryFolder);
    } else {
        fprintf(stderr, "warning: unable to find Swift libraries\n");
    }
    // The linker notes the module's path in the binary, where the debugger finds it to read Swift
    // types. Each -Xlinker passes on one word, so the option and the path have one each.
    if (pbxsetting::Type::ParseBoolean(settings.resolve("GCC_GENERATE_DEBUGGING_SYMBOLS"))) {
        compilation.linkerArguments.insert(compilation.linkerArguments.end(), { "-Xlinker", "-add_ast_path", "-Xlinker", modulePath });
    }
}

// Gives null when the specification is not found in the domains. The constructor does not test its
// argument and resolve uses the compiler directly, so callers must check the result first.
std::unique_ptr<SwiftResolver> SwiftResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Compiler::shared_ptr compiler = specManager->compiler("com.apple.xcode.tools.swift.compiler", specDomains);
    if (compiler == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<SwiftResolver>(new SwiftResolver(compiler));
}
