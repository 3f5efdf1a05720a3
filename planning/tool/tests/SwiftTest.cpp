/*
 * Checks what the two Swift resolvers plan, without running a compiler: the tests read back the
 * invocations, auxiliary files, module facts and link arguments left in the Context. A test makes
 * a Context, calls resolve with settings and inputs, and compares the results in order. The
 * compile resolver takes its paths from the settings and the output folder passed in, and a module
 * map set in the context beforehand adds an overlay. The resolver for the standard library copy is
 * tested by itself near the end. One test builds toolchains on disk to follow the search for the
 * library folder.
 */
#include <pbxbuild/Tool/SwiftResolver.h>
#include <pbxbuild/Tool/SwiftStandardLibraryResolver.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <plist/Dictionary.h>
#include <plist/Format/Format.h>
#include <plist/Format/Formats.h>
#include <plist/Scalars.h>
#include <testsupport/Paths.h>
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include "ToolTestSupport.h"

#include <algorithm>
#include <fstream>

using namespace pbxbuild::Tool;
using Strings = std::vector<std::string>;

namespace {

// Starts with no SDK, no toolchains and no search paths, in the working directory /w. The priority
// 7 is set so that tests can see it arrive in the planned invocations.
Context
NewContext()
{
    Context context(nullptr, {}, "/w", SearchPaths({}, {}, {}, {}));
    context.currentPhaseInvocationPriority = 7;
    return context;
}

std::unique_ptr<SwiftResolver>
Swift()
{
    auto resolver = SwiftResolver::Create(tooltest::Manager(), tooltest::Domains());
    // A fatal assertion cannot be used in a function that returns a value, so this one only
    // records the failure. Callers assert again before they use the pointer.
    EXPECT_NE(nullptr, resolver);
    return resolver;
}

// The disambiguator, when given, takes the place of the base name in the names of the object files
// and their companions.
Input
Source(std::string const &path, ext::optional<std::string> const &disambiguator = ext::nullopt)
{
    return Input(path, nullptr, nullptr, disambiguator, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt);
}

/* A target named App compiled for normal x86_64; the Swift library folder
 * is given, so no toolchain is searched. */
pbxsetting::Environment
Settings(std::vector<std::pair<std::string, std::string>> const &extra = {})
{
    // Debugging symbols are off so that the link arguments hold just the library folder; LinkFacts
    // turns them on.
    std::vector<std::pair<std::string, std::string>> settings = {
        { "PRODUCT_MODULE_NAME", "App" },
        { "BUILT_PRODUCTS_DIR", "/products" },
        { "TARGET_TEMP_DIR", "/tmp/App.build" },
        { "DERIVED_FILE_DIR", "/tmp/App.build/DerivedSources" },
        { "variant", "normal" },
        { "arch", "x86_64" },
        { "CURRENT_ARCH", "x86_64" },
        { "SWIFT_LIBRARY_PATH", "/swift/lib" },
        { "GCC_GENERATE_DEBUGGING_SYMBOLS", "NO" },
        { "PATH", "/usr/bin" },
    };
    // The extra settings go last because a later value has to replace an earlier one of the same
    // name. SwiftLibrariesFromToolchains relies on this to empty SWIFT_LIBRARY_PATH.
    settings.insert(settings.end(), extra.begin(), extra.end());
    return tooltest::Settings(settings);
}

// Joins the chunks into one string. A chunk of another type is recorded as a failure, but the rest
// is still joined so that the comparison shows the text.
std::string
Text(AuxiliaryFile const &file)
{
    std::string text;
    for (AuxiliaryFile::Chunk const &chunk : file.chunks) {
        EXPECT_EQ(AuxiliaryFile::Chunk::Type::Data, chunk.type);
        if (chunk.data) {
            text.append(chunk.data->begin(), chunk.data->end());
        }
    }
    return text;
}

// Makes a module map that is written to the temporary folder now and has `finalPath` as its place
// in the product. The overlay tests depend on these two paths being different.
ModuleMapInfo::Entry
ModuleMap(std::string const &finalPath)
{
    std::string contents = "framework module App {\n  umbrella header \"App.h\"\n}\n";
    return ModuleMapInfo::Entry(AuxiliaryFile::Chunk::Data(std::vector<uint8_t>(contents.begin(), contents.end())), "/tmp/App.build/module.modulemap", finalPath);
}

}

TEST(ToolSwift, CreateIsQuietWhenMissing)
{
    auto empty = pbxspec::Manager::Create();
    bool none = false;
    // The missing compiler is reported by the null result alone, with nothing on standard error;
    // the copy tool's resolver, checked next, does print a warning.
    EXPECT_EQ("", tooltest::Stderr([&] { none = SwiftResolver::Create(empty, { "default" }) == nullptr; }));
    EXPECT_TRUE(none);
    EXPECT_EQ("warning: could not find swift standard library tool\n", tooltest::Stderr([&] { none = SwiftStandardLibraryResolver::Create(empty, { "default" }) == nullptr; }));
    EXPECT_TRUE(none);
}

TEST(ToolSwift, CompileOfTwoSources)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    // The two sources lie in different folders and the settings hold lists, to show that one
    // invocation takes both sources and that lists are split into single arguments.
    resolver->resolve(&context, Settings({ { "ENABLE_BITCODE", "NO" }, { "GCC_PREPROCESSOR_DEFINITIONS", "DEBUG=1 NAME" }, { "FRAMEWORK_SEARCH_PATHS", "/f1 /f2" }, { "SWIFT_INCLUDE_PATHS", "/i" } }), { Source("x/a.swift"), Source("y/b.swift") }, "/obj");

    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &invocation = context.invocations[0];
    ASSERT_TRUE(invocation.executable && invocation.executable->path);
    EXPECT_EQ("swiftc", *invocation.executable->path);
    // The whole line is compared because order matters to the search: the products folder comes
    // before the paths from the settings, for -I as for -F. Settings meant for clang, such as the
    // preprocessor definitions, travel behind -Xcc, with one -Xcc per word.
    EXPECT_EQ((Strings {
        "-module-name", "App", "-Onone",
        "-I", "/products", "-I", "/i", "-F", "/products", "-F", "/f1", "-F", "/f2",
        "-parse-as-library", "-c", "-j8",
        "x/a.swift", "y/b.swift",
        "-output-file-map", "/obj/App-OutputFileMap.json",
        "-parseable-output", "-serialize-diagnostics", "-emit-dependencies", "-emit-module", "-emit-module-path", "/obj/App.swiftmodule",
        "-Xcc", "-I/products/include",
        "-Xcc", "-I/tmp/App.build/DerivedSources/x86_64",
        "-Xcc", "-I/tmp/App.build/DerivedSources",
        "-Xcc", "-DDEBUG=1", "-Xcc", "-DNAME",
        "-emit-objc-header", "-emit-objc-header-path", "/obj/App-Swift.h",
        "-Xcc", "-working-directory/w",
    }), invocation.arguments);
    // Four files per source in the order of the sources, then the three files of the module as a
    // whole. The diagnostics files stand in the output file map but are not among the outputs.
    EXPECT_EQ((Strings {
        "/obj/a.o", "/obj/a~partial.swiftmodule", "/obj/a.d", "/obj/a.swiftdeps",
        "/obj/b.o", "/obj/b~partial.swiftmodule", "/obj/b.d", "/obj/b.swiftdeps",
        "/obj/App.swiftmodule", "/obj/App.swiftdoc", "/obj/App-Swift.h",
    }), invocation.outputs);
    // The compiler writes one dependency file per source, so each needs an entry of its own; the
    // swiftdeps files are not listed here.
    EXPECT_EQ((std::vector<Invocation::DependencyInfo> {
        { dependency::DependencyInfoFormat::Makefile, "/obj/a.d" },
        { dependency::DependencyInfoFormat::Makefile, "/obj/b.d" },
    }), invocation.dependencyInfo);
    // Inputs are made absolute with the working directory, while the arguments above keep the
    // paths as they were given.
    EXPECT_EQ((Strings { "/w/x/a.swift", "/w/y/b.swift" }), invocation.inputs);
    EXPECT_EQ("CompileSwiftSources normal x86_64 com.apple.xcode.tools.swift.compiler", invocation.logMessage);
    EXPECT_EQ("/usr/bin", invocation.environment.at("PATH"));
    EXPECT_EQ(7, invocation.priority);
    EXPECT_FALSE(invocation.waitsForSwiftModules);

    // The same invocation is also filed under its variant and architecture, which come from the
    // settings "variant" and "arch".
    auto filed = context.variantArchitectureInvocations.find({ "normal", "x86_64" });
    ASSERT_NE(context.variantArchitectureInvocations.end(), filed);
    ASSERT_EQ(1u, filed->second.size());
    EXPECT_EQ(invocation.arguments, filed->second[0].arguments);

    /* Without a module map, only the output file map is written. */
    ASSERT_EQ(1u, context.auxiliaryFiles.size());
    EXPECT_EQ("/obj/App-OutputFileMap.json", context.auxiliaryFiles[0].path);
    EXPECT_FALSE(context.auxiliaryFiles[0].executable);
    // Importing the underlying module makes sense only with a module map;
    // UnextendedModuleAndOverlay covers the case that has one.
    EXPECT_EQ(invocation.arguments.end(), std::find(invocation.arguments.begin(), invocation.arguments.end(), "-import-underlying-module"));

    ASSERT_EQ(1u, context.swiftModuleInfo.size());
    // These facts repeat paths that also appear in the arguments and outputs, so a change to one
    // of the file names has to reach all three.
    SwiftModuleInfo const &module = context.swiftModuleInfo[0];
    EXPECT_EQ("x86_64", module.architecture);
    EXPECT_EQ("App", module.moduleName);
    EXPECT_EQ("/obj/App.swiftmodule", module.modulePath);
    EXPECT_EQ("/obj/App.swiftdoc", module.docPath);
    EXPECT_EQ("/obj/App-Swift.h", module.headerPath);
    EXPECT_TRUE(module.installHeader);
    EXPECT_TRUE(module.outputs.empty());

    // Nothing chose a driver before, so the Swift compile sets clang. The folder is the
    // SWIFT_LIBRARY_PATH of the test settings.
    EXPECT_EQ("clang", context.compilationInfo.linkerDriver);
    EXPECT_EQ((Strings { "-L/swift/lib" }), context.compilationInfo.linkerArguments);
}

TEST(ToolSwift, OutputFileMap)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    // An entry holds the key of the map and then its dictionary written flat, key and value in
    // turn, so that the order of keys is compared too. The outputs leave out the three module
    // files, which are added in the loop.
    struct Case {
        std::string bitcode;
        std::vector<Input> inputs;
        std::vector<std::pair<std::string, Strings>> entries;
        Strings outputs;
    };
    // The entry with the empty key belongs to the module as a whole and comes first. File names
    // come from the base name, so x/a.swift gives /obj/a.o. Bitcode adds "llvm-bc" after "object"
    // in the map, and a .bc file after the partial module in the outputs.
    std::vector<Case> cases = {
        { "NO", { Source("x/a.swift") },
          { { "", { "swift-dependencies", "/obj/App-master.swiftdeps" } },
            { "x/a.swift", { "swiftmodule", "/obj/a~partial.swiftmodule", "object", "/obj/a.o", "diagnostics", "/obj/a.dia", "dependencies", "/obj/a.d", "swift-dependencies", "/obj/a.swiftdeps" } } },
          { "/obj/a.o", "/obj/a~partial.swiftmodule", "/obj/a.d", "/obj/a.swiftdeps" } },
        { "YES", { Source("x/a.swift") },
          { { "", { "swift-dependencies", "/obj/App-master.swiftdeps" } },
            { "x/a.swift", { "swiftmodule", "/obj/a~partial.swiftmodule", "object", "/obj/a.o", "llvm-bc", "/obj/a.bc", "diagnostics", "/obj/a.dia", "dependencies", "/obj/a.d", "swift-dependencies", "/obj/a.swiftdeps" } } },
          { "/obj/a.o", "/obj/a~partial.swiftmodule", "/obj/a.bc", "/obj/a.d", "/obj/a.swiftdeps" } },
        /* One base name in two folders: the build files' disambiguators
         * keep the object files apart. */
        { "NO", { Source("A/Util.swift", std::string("Util-1A")), Source("B/Util.swift", std::string("Util-2B")) },
          { { "", { "swift-dependencies", "/obj/App-master.swiftdeps" } },
            { "A/Util.swift", { "swiftmodule", "/obj/Util-1A~partial.swiftmodule", "object", "/obj/Util-1A.o", "diagnostics", "/obj/Util-1A.dia", "dependencies", "/obj/Util-1A.d", "swift-dependencies", "/obj/Util-1A.swiftdeps" } },
            { "B/Util.swift", { "swiftmodule", "/obj/Util-2B~partial.swiftmodule", "object", "/obj/Util-2B.o", "diagnostics", "/obj/Util-2B.dia", "dependencies", "/obj/Util-2B.d", "swift-dependencies", "/obj/Util-2B.swiftdeps" } } },
          { "/obj/Util-1A.o", "/obj/Util-1A~partial.swiftmodule", "/obj/Util-1A.d", "/obj/Util-1A.swiftdeps",
            "/obj/Util-2B.o", "/obj/Util-2B~partial.swiftmodule", "/obj/Util-2B.d", "/obj/Util-2B.swiftdeps" } },
        /* An input given twice keeps one entry, at the later place. */
        { "NO", { Source("a.swift"), Source("b.swift"), Source("a.swift") },
          { { "", { "swift-dependencies", "/obj/App-master.swiftdeps" } },
            { "b.swift", { "swiftmodule", "/obj/b~partial.swiftmodule", "object", "/obj/b.o", "diagnostics", "/obj/b.dia", "dependencies", "/obj/b.d", "swift-dependencies", "/obj/b.swiftdeps" } },
            { "a.swift", { "swiftmodule", "/obj/a~partial.swiftmodule", "object", "/obj/a.o", "diagnostics", "/obj/a.dia", "dependencies", "/obj/a.d", "swift-dependencies", "/obj/a.swiftdeps" } } },
          { "/obj/a.o", "/obj/a~partial.swiftmodule", "/obj/a.d", "/obj/a.swiftdeps",
            "/obj/b.o", "/obj/b~partial.swiftmodule", "/obj/b.d", "/obj/b.swiftdeps",
            "/obj/a.o", "/obj/a~partial.swiftmodule", "/obj/a.d", "/obj/a.swiftdeps" } },
    };
    for (Case const &test : cases) {
        // The last input names the case, since the first two cases use the same file and differ in
        // the bitcode setting.
        SCOPED_TRACE(test.inputs.back().path + " bitcode " + test.bitcode);
        Context context = NewContext();
        resolver->resolve(&context, Settings({ { "ENABLE_BITCODE", test.bitcode } }), test.inputs, "/obj");
        ASSERT_EQ(1u, context.invocations.size());

        Strings outputs = test.outputs;
        outputs.insert(outputs.end(), { "/obj/App.swiftmodule", "/obj/App.swiftdoc", "/obj/App-Swift.h" });
        EXPECT_EQ(outputs, context.invocations[0].outputs);

        ASSERT_EQ(1u, context.auxiliaryFiles.size());
        // The map is expected whole in the first chunk; at() throws if there is none, instead of
        // reading past the end.
        std::vector<uint8_t> const &bytes = *context.auxiliaryFiles[0].chunks.at(0).data;
        // The result pairs the object with an error text. The dictionary used below belongs to the
        // pair, so the pair has to stay alive through the loop.
        auto read = plist::Format::Format<plist::Format::JSON>::Deserialize(bytes, plist::Format::JSON::Create());
        auto map = plist::CastTo<plist::Dictionary>(read.first.get());
        ASSERT_NE(nullptr, map) << read.second;
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(test.entries.size(), map->count());
        for (size_t i = 0; i < map->count(); i++) {
            EXPECT_EQ(test.entries[i].first, map->key(i));
            auto entry = plist::CastTo<plist::Dictionary>(map->value(i));
            ASSERT_NE(nullptr, entry);
            Strings flat;
            for (size_t j = 0; j < entry->count(); j++) {
                flat.emplace_back(entry->key(j));
                auto value = plist::CastTo<plist::String>(entry->value(j));
                // A value of another type becomes a marker that cannot equal the expected path, so
                // the comparison fails and shows where, without following a null pointer.
                flat.emplace_back(value != nullptr ? value->value() : "(not a string)");
            }
            EXPECT_EQ(test.entries[i].second, flat);
        }
    }
}

TEST(ToolSwift, LibraryAndParallelFlags)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    // The flags are the run of arguments directly before the first input, written in full and in
    // order.
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        Strings inputs;
        Strings flags;
    };
    // A source whose base name is exactly main.swift, in any folder, drops -parse-as-library;
    // Main.swift, amain.swift and main.swift.txt do not count. SWIFT_LIBRARIES_ONLY drops it as
    // well. "-num-threads 8" replaces "-j8" only when both hold: the module is optimized as a
    // whole, through either setting, and the parallel setting is YES. With -O and the parallel
    // setting alone it stays "-j8".
    std::vector<Case> cases = {
        { { }, { "a/main.swift", "b.swift" }, { "-c", "-j8" } },
        { { }, { "b.swift", "c.swift" }, { "-parse-as-library", "-c", "-j8" } },
        { { { "SWIFT_LIBRARIES_ONLY", "YES" } }, { "b.swift", "c.swift" }, { "-c", "-j8" } },
        { { { "SWIFT_LIBRARIES_ONLY", "YES" } }, { "main.swift" }, { "-c", "-j8" } },
        { { }, { "Main.swift" }, { "-parse-as-library", "-c", "-j8" } },
        { { }, { "main.swift.txt", "amain.swift" }, { "-parse-as-library", "-c", "-j8" } },
        { { { "SWIFT_OPTIMIZATION_LEVEL", "-Owholemodule" }, { "SWIFT_USE_PARALLEL_WHOLE_MODULE_OPTIMIZATION", "YES" } }, { "main.swift" }, { "-c", "-num-threads", "8" } },
        { { { "SWIFT_OPTIMIZATION_LEVEL", "-Owholemodule" }, { "SWIFT_USE_PARALLEL_WHOLE_MODULE_OPTIMIZATION", "NO" } }, { "main.swift" }, { "-c", "-j8" } },
        { { { "SWIFT_WHOLE_MODULE_OPTIMIZATION", "yes" }, { "SWIFT_USE_PARALLEL_WHOLE_MODULE_OPTIMIZATION", "YES" } }, { "main.swift" }, { "-c", "-num-threads", "8" } },
        { { { "SWIFT_OPTIMIZATION_LEVEL", "-O" }, { "SWIFT_USE_PARALLEL_WHOLE_MODULE_OPTIMIZATION", "YES" } }, { "main.swift" }, { "-c", "-j8" } },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.inputs.front());
        std::vector<Input> inputs;
        for (std::string const &path : test.inputs) {
            inputs.push_back(Source(path));
        }
        Context context = NewContext();
        resolver->resolve(&context, Settings(test.settings), inputs, "/obj");
        ASSERT_EQ(1u, context.invocations.size());
        Strings const &arguments = context.invocations[0].arguments;
        // The inputs follow the flags, so the place of the first input fixes where the flags end.
        auto first = std::find(arguments.begin(), arguments.end(), test.inputs.front());
        ASSERT_NE(arguments.end(), first);
        /* The flags stand right before the inputs, after the search paths. */
        ASSERT_GE(first - arguments.begin(), static_cast<std::ptrdiff_t>(test.flags.size()));
        EXPECT_EQ(test.flags, Strings(first - static_cast<std::ptrdiff_t>(test.flags.size()), first));
        // The argument before the flags has to be the value of the last search path. Without this
        // check a surplus -parse-as-library in front of "-c -j8" would go unnoticed, because the
        // line above compares just the expected number of arguments.
        EXPECT_EQ("/products", *(first - static_cast<std::ptrdiff_t>(test.flags.size()) - 1));
    }
}

TEST(ToolSwift, UnextendedModuleAndOverlay)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    // The module map has to be in the context before resolve runs; its presence is what brings in
    // the two further files and the import of the underlying module.
    context.moduleMapInfo.modulemap = ModuleMap("/products/App.framework/Modules/module.modulemap");
    resolver->resolve(&context, Settings({ { "SWIFT_OBJC_BRIDGING_HEADER", "App/Bridge.h" } }), { Source("a.swift") }, "/obj");

    ASSERT_EQ(1u, context.invocations.size());
    Strings const &arguments = context.invocations[0].arguments;
    // The last twelve arguments are compared: three for the generated header, two for the bridging
    // header, five for the overlay and two for the working directory. The overlay is an option of
    // clang, so both its flag and its path need an -Xcc.
    EXPECT_EQ((Strings {
        "-emit-objc-header", "-emit-objc-header-path", "/obj/App-Swift.h",
        "-import-objc-header", "App/Bridge.h",
        "-import-underlying-module", "-Xcc", "-ivfsoverlay", "-Xcc", "/tmp/App.build/unextended-module-overlay.yaml",
        "-Xcc", "-working-directory/w",
    }), Strings(arguments.end() - 12, arguments.end()));

    // The output file map comes first at index 0, then the unextended module map and the overlay.
    ASSERT_EQ(3u, context.auxiliaryFiles.size());
    AuxiliaryFile const &unextended = context.auxiliaryFiles[1];
    EXPECT_EQ("/tmp/App.build/unextended-module.modulemap", unextended.path);
    ASSERT_EQ(2u, unextended.chunks.size());
    // The original map is carried over as a chunk of its own, unchanged, and the second chunk adds
    // the submodule.
    EXPECT_EQ(context.moduleMapInfo.modulemap->contents, unextended.chunks[0]);
    // App-Swift.h is written by this very compile, so the map that the compile reads must exclude
    // it instead of expecting it to be there.
    EXPECT_EQ("framework module App {\n  umbrella header \"App.h\"\n}\n"
              "\n"
              "module App.__Swift {\n"
              "  exclude header \"App-Swift.h\"\n"
              "}\n", Text(unextended));

    AuxiliaryFile const &overlay = context.auxiliaryFiles[2];
    EXPECT_EQ("/tmp/App.build/unextended-module-overlay.yaml", overlay.path);
    EXPECT_FALSE(overlay.executable);
    // The overlay makes clang find the unextended map at the place of the final one. The final
    // path is split for this: its folder is the name of the root, and its last part the name of
    // the file within.
    EXPECT_EQ("{\n"
              "  'version': 0,\n"
              "  'case-sensitive': 'false',\n"
              "  'roots': [{\n"
              "    'type': 'directory',\n"
              "    'name': '/products/App.framework/Modules',\n"
              "    'contents': [{\n"
              "      'type': 'file',\n"
              "      'name': 'module.modulemap',\n"
              "      'external-contents': '/tmp/App.build/unextended-module.modulemap',\n"
              "    }]\n"
              "  }]\n"
              "}\n", Text(overlay));
}

TEST(ToolSwift, OverlayPathsKeepTheirCharacters)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    // The name and external fields hold the text as it stands in the overlay, with its quotes and
    // escapes.
    struct Case {
        std::string folder;
        std::string temporary;
        std::string name;
        std::string external;
    };
    /* Single quotes take a double quote and a backslash as they are and
     * double a single quote; a control character needs double quotes. */
    std::vector<Case> cases = {
        { "/p/a\"b\\c", "/t/x\\y", "'/p/a\"b\\c'", "'/t/x\\y/unextended-module.modulemap'" },
        { "/p/it's", "/t/'q'", "'/p/it''s'", "'/t/''q''/unextended-module.modulemap'" },
        { "/p/line\nfeed", "/t/\"tab\"\t", "\"/p/line\\x0Afeed\"", "\"/t/\\\"tab\\\"\\x09/unextended-module.modulemap\"" },
    };
    // In the last case the newline, 10, becomes \x0A and the tab, 9, becomes \x09. Since that text
    // is in double quotes, its own double quotes get a backslash, which the single-quoted first
    // case does not need.
    for (Case const &test : cases) {
        SCOPED_TRACE(test.name);
        Context context = NewContext();
        context.moduleMapInfo.modulemap = ModuleMap(test.folder + "/module.modulemap");
        /* The temporary folder is literal text: references are not parsed. */
        std::vector<pbxsetting::Setting> level = { pbxsetting::Setting::Create("TARGET_TEMP_DIR", test.temporary) };
        // The level goes in front so that its TARGET_TEMP_DIR hides the one from Settings.
        pbxsetting::Environment settings = Settings();
        settings.insertFront(pbxsetting::Level(level), false);
        resolver->resolve(&context, settings, { Source("a.swift") }, "/obj");
        ASSERT_EQ(3u, context.auxiliaryFiles.size());
        std::string text = Text(context.auxiliaryFiles[2]);
        // The search text runs from the indentation to the comma and line end, so a wrong closing
        // quote or a stray character after it fails as well.
        EXPECT_NE(std::string::npos, text.find("    'name': " + test.name + ",\n")) << text;
        EXPECT_NE(std::string::npos, text.find("      'external-contents': " + test.external + ",\n")) << text;
        EXPECT_NE(std::string::npos, text.find("      'name': 'module.modulemap',\n")) << text;
    }
}

TEST(ToolSwift, EmptyNamesGiveEmptyParts)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    context.moduleMapInfo.modulemap = ModuleMap("/products/App.framework/Modules/module.modulemap");
    // PRODUCT_MODULE_NAME is still App; setting the Swift names themselves to empty shows that an
    // empty value is used as it is and does not fall back.
    resolver->resolve(&context, Settings({ { "SWIFT_MODULE_NAME", "" }, { "SWIFT_OBJC_INTERFACE_HEADER_NAME", "" } }), { Source("a.swift") }, "/obj");
    ASSERT_EQ(1u, context.invocations.size());
    Strings const &outputs = context.invocations[0].outputs;
    // The suffixes remain when the module name is empty, but the header name is empty as a whole,
    // which leaves the bare folder "/obj/".
    EXPECT_EQ((Strings { "/obj/.swiftmodule", "/obj/.swiftdoc", "/obj/" }), Strings(outputs.end() - 3, outputs.end()));
    ASSERT_EQ(3u, context.auxiliaryFiles.size());
    EXPECT_EQ("/obj/-OutputFileMap.json", context.auxiliaryFiles[0].path);
    // The excluded header is the interface header's name, so here it is an empty string between
    // the quotes.
    EXPECT_NE(std::string::npos, Text(context.auxiliaryFiles[1]).find("  exclude header \"\"\n"));
}

TEST(ToolSwift, LinkFacts)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);

    /* A driver chosen by a C++ compile stays; every call adds its folder. */
    Context context = NewContext();
    // The driver is set before the first call, as if a C++ source had been compiled earlier in the
    // same target.
    context.compilationInfo.linkerDriver = "clang++";
    pbxsetting::Environment settings = Settings({ { "GCC_GENERATE_DEBUGGING_SYMBOLS", "YES" } });
    // The two calls are identical on purpose: nothing is merged, so the arguments, invocations and
    // module facts below all come twice.
    resolver->resolve(&context, settings, { Source("a.swift") }, "/obj/x86_64");
    resolver->resolve(&context, settings, { Source("a.swift") }, "/obj/x86_64");
    EXPECT_EQ("clang++", context.compilationInfo.linkerDriver);
    EXPECT_EQ((Strings {
        "-L/swift/lib", "-Xlinker", "-add_ast_path", "-Xlinker", "/obj/x86_64/App.swiftmodule",
        "-L/swift/lib", "-Xlinker", "-add_ast_path", "-Xlinker", "/obj/x86_64/App.swiftmodule",
    }), context.compilationInfo.linkerArguments);
    EXPECT_EQ(2u, context.invocations.size());
    // Indexing the map adds an empty list for an unknown key, so a wrong key shows up as size 0
    // and not as a crash.
    EXPECT_EQ(2u, context.variantArchitectureInvocations[std::make_pair(std::string("normal"), std::string("x86_64"))].size());
    EXPECT_EQ(2u, context.swiftModuleInfo.size());
}

TEST(ToolSwift, SwiftLibrariesFromToolchains)
{
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    // Writes a toolchain named `name` with an empty file at `library` below usr/lib, then opens
    // it. With an empty `library` just the folder is made. The file streams are temporaries that
    // close at the end of their statements, so the property list is complete on disk before Open
    // reads it.
    auto makeToolchain = [&](std::string const &name, std::string const &library) {
        std::string path = temporary.path() + "/" + name + ".xctoolchain";
        EXPECT_TRUE(filesystem.createDirectory(path + "/usr/lib/" + libutil::FSUtil::GetDirectoryName(library), true));
        std::ofstream(path + "/ToolchainInfo.plist") << "{ Identifier = \"org.example." << name << "\"; }\n";
        if (!library.empty()) {
            std::ofstream(path + "/usr/lib/" + library) << "";
        }
        auto toolchain = xcsdk::SDK::Toolchain::Open(&filesystem, path);
        EXPECT_NE(nullptr, toolchain);
        return toolchain;
    };
    // Four layouts: no library at all, one directly in usr/lib, one in usr/lib/swift, and one in
    // the folder of a platform below that.
    auto plain = makeToolchain("Plain", "");
    auto flat = makeToolchain("Flat", "libswiftCore.dylib");
    auto shared = makeToolchain("Shared", "swift/libswiftCore.dylib");
    auto platform = makeToolchain("Platform", "swift/macosx/libswiftCore.dylib");

    // The SDK comes from the fixtures, not from the temporary folder; its platform is what makes
    // the folder swift/macosx a candidate.
    auto manager = xcsdk::SDK::Manager::Open(&filesystem, testsupport::FixturesDir() + "/developer", ext::nullopt);
    ASSERT_NE(nullptr, manager);
    auto macosx = manager->findTarget(&filesystem, "macosx");
    ASSERT_NE(nullptr, macosx);

    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    struct Case {
        std::shared_ptr<xcsdk::SDK::Target> sdk;
        std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> toolchains;
        std::string folder;
    };
    // The first toolchain that holds a library wins, so swapping Flat and Platform changes the
    // answer, and Plain is passed over. Without an SDK there is no platform folder to look in:
    // Platform is skipped and Shared is taken. The empty folder stands for nothing found.
    std::vector<Case> cases = {
        { macosx, { plain, flat, platform }, temporary.path() + "/Flat.xctoolchain/usr/lib" },
        { macosx, { plain, platform, flat }, temporary.path() + "/Platform.xctoolchain/usr/lib/swift/macosx" },
        { macosx, { shared }, temporary.path() + "/Shared.xctoolchain/usr/lib/swift" },
        { nullptr, { platform, shared }, temporary.path() + "/Shared.xctoolchain/usr/lib/swift" },
        { macosx, { plain }, "" },
        { macosx, { }, "" },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.folder);
        Context context(test.sdk, test.toolchains, "/w", SearchPaths({}, {}, {}, {}));
        std::string warnings = tooltest::Stderr([&] {
            // An empty SWIFT_LIBRARY_PATH is what starts the search; with the usual /swift/lib the
            // toolchains would not be looked at.
            resolver->resolve(&context, Settings({ { "SWIFT_LIBRARY_PATH", "" } }), { Source("a.swift") }, "/obj");
        });
        // Finding no library is a warning and not an error: the link gets no folder, yet the
        // driver is still chosen, as checked after the branches.
        if (test.folder.empty()) {
            EXPECT_EQ("warning: unable to find Swift libraries\n", warnings);
            EXPECT_TRUE(context.compilationInfo.linkerArguments.empty());
        } else {
            EXPECT_EQ("", warnings);
            EXPECT_EQ((Strings { "-L" + test.folder }), context.compilationInfo.linkerArguments);
        }
        EXPECT_EQ("clang", context.compilationInfo.linkerDriver);
    }
}

TEST(ToolSwift, StandardLibraryCopy)
{
    auto resolver = SwiftStandardLibraryResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, resolver);
    // The setting field is the list of folders with its special characters escaped, and labels the
    // case in failure messages; the comparison itself uses the scanned arguments.
    struct Case {
        Strings folders;
        std::string setting;
        Strings scanned;
    };
    // A folder given twice is scanned twice. Spaces and quotes have to survive, so "/lib/My
    // Kit.framework" must arrive as one argument, not two.
    std::vector<Case> cases = {
        { { }, "", { } },
        { { "/b/App.app/Contents/Frameworks", "/lib/My Kit.framework" }, "/b/App.app/Contents/Frameworks /lib/My\\ Kit.framework",
          { "--scan-folder", "/b/App.app/Contents/Frameworks", "--scan-folder", "/lib/My Kit.framework" } },
        { { "/a", "/a", "it's\"" }, "/a /a it\\'s\\\"", { "--scan-folder", "/a", "--scan-folder", "/a", "--scan-folder", "it's\"" } },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.setting);
        Context context = NewContext();
        /* The project's own setting of the folders gives way. */
        resolver->resolve(&context, tooltest::Settings({
            { "TARGET_BUILD_DIR", "/b" },
            { "FULL_PRODUCT_NAME", "App.app" },
            { "FRAMEWORKS_FOLDER_PATH", "App.app/Contents/Frameworks" },
            { "PLATFORM_NAME", "macosx" },
            { "SWIFT_STDLIB_TOOL_FOLDERS_TO_SCAN", "/from/project" },
        }), Input("/b/App.app/Contents/MacOS/App", nullptr), test.folders);
        ASSERT_EQ(1u, context.invocations.size());
        Invocation const &invocation = context.invocations[0];
        ASSERT_TRUE(invocation.executable && invocation.executable->path);
        EXPECT_EQ("swift-stdlib-tool", *invocation.executable->path);
        // The scanned folders stand between the executable and the platform. The destination joins
        // TARGET_BUILD_DIR "/b" with FRAMEWORKS_FOLDER_PATH, and "/from/project" must not appear
        // anywhere.
        Strings expected = { "--copy", "--scan-executable", "/b/App.app/Contents/MacOS/App" };
        expected.insert(expected.end(), test.scanned.begin(), test.scanned.end());
        expected.insert(expected.end(), { "--platform", "macosx", "--destination", "/b/App.app/Contents/Frameworks" });
        EXPECT_EQ(expected, invocation.arguments);
        EXPECT_EQ((Strings { "/b/App.app/Contents/MacOS/App" }), invocation.inputs);
        // The plan names neither outputs nor dependency files, so nothing in the invocation tells
        // what will be copied.
        EXPECT_TRUE(invocation.outputs.empty());
        EXPECT_TRUE(invocation.dependencyInfo.empty());
        EXPECT_EQ("CopySwiftLibs /b/App.app/Contents/MacOS/App", invocation.logMessage);
        EXPECT_EQ(7, invocation.priority);
        // Unlike a compile, the copy is not filed under a variant and architecture, and it needs
        // no auxiliary file.
        EXPECT_TRUE(context.variantArchitectureInvocations.empty());
        EXPECT_TRUE(context.auxiliaryFiles.empty());
    }

    /* Two calls plan two copies. */
    Context context = NewContext();
    // With no settings at all resolve still plans the copy, and nothing is left out because an
    // equal one was planned before.
    resolver->resolve(&context, tooltest::Settings({ }), Input("App", nullptr), { });
    resolver->resolve(&context, tooltest::Settings({ }), Input("App", nullptr), { });
    ASSERT_EQ(2u, context.invocations.size());
    // The relative "App" is resolved against the working directory of the context, as the compile
    // does with its sources.
    EXPECT_EQ((Strings { "/w/App" }), context.invocations[1].inputs);
}

TEST(ToolSwift, UnwritableOutputFileMap)
{
    auto resolver = Swift();
    ASSERT_NE(nullptr, resolver);
    Context context = NewContext();
    /* JSON holds only UTF-8 text: the map of this input cannot be written. */
    std::string errors = tooltest::Stderr([&] {
        // The byte 0xFF never occurs in UTF-8, which makes this file name impossible to write as
        // JSON text.
        resolver->resolve(&context, Settings(), { Source("bad\xff.swift") }, "/obj");
    });
    // The output has to begin with "error: " and hold a single line break, so exactly one message
    // is printed.
    EXPECT_EQ(0u, errors.find("error: ")) << errors;
    EXPECT_EQ(1u, std::count(errors.begin(), errors.end(), '\n')) << errors;

    ASSERT_EQ(1u, context.invocations.size());
    Strings const &arguments = context.invocations[0].arguments;
    // The compile is still planned, but must not name a map that will not be written.
    EXPECT_EQ(arguments.end(), std::find(arguments.begin(), arguments.end(), "-output-file-map"));
    auto input = std::find(arguments.begin(), arguments.end(), "bad\xff.swift");
    ASSERT_NE(arguments.end(), input);
    // Where the map's flag and path would follow the input, as in CompileOfTwoSources, the next
    // fixed flag comes directly.
    EXPECT_EQ("-parseable-output", *(input + 1));
    EXPECT_TRUE(context.auxiliaryFiles.empty());
    // The facts about the module are still recorded, since they do not depend on the output file
    // map.
    EXPECT_EQ(1u, context.swiftModuleInfo.size());
}
