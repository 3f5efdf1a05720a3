/*
 * Checks the plain records that planning a tool run passes around: what an invocation runs, its
 * defaults, files to be written, inputs, the context that collects results, and the description of
 * a precompiled header. Mostly these are value types, so the tests look at which fields a
 * constructor fills, which stay unset, and what a copy shares with its source. The precompiled
 * header has more behaviour: its arguments are filtered, the filtered list is serialized and
 * hashed, and the hash becomes part of the output paths.
 */
#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxbuild/Tool/PrecompiledHeaderInfo.h>

#include "ToolTestSupport.h"

using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Invocation;

TEST(ToolRecords, DetermineNamesBuiltinsByTheirPrefixOnly)
{
    // For a name that is present just one of path and builtin is set. An empty name gives no
    // executable at all.
    struct Case {
        std::string name;
        bool present;
        ext::optional<std::string> path;
        ext::optional<std::string> builtin;
    };
    // The prefix has to stand at the very start, in lower case and with its dash, so "builtin",
    // "Builtin-copy" and "bin/builtin-copy" are all paths. The builtin keeps its full name, prefix
    // included, and the prefix alone is enough.
    std::vector<Case> cases = {
        { "", false, ext::nullopt, ext::nullopt },
        { "builtin-", true, ext::nullopt, std::string("builtin-") },
        { "builtin-copy", true, ext::nullopt, std::string("builtin-copy") },
        { "builtin", true, std::string("builtin"), ext::nullopt },
        { "Builtin-copy", true, std::string("Builtin-copy"), ext::nullopt },
        { "/usr/bin/clang", true, std::string("/usr/bin/clang"), ext::nullopt },
        { "clang", true, std::string("clang"), ext::nullopt },
        { "bin/builtin-copy", true, std::string("bin/builtin-copy"), ext::nullopt },
    };
    for (Case const &test : cases) {
        SCOPED_TRACE(test.name);
        ext::optional<Invocation::Executable> executable = Invocation::Executable::Determine(test.name);
        // A fatal assertion, so a wrong presence stops the test before the fields are compared.
        ASSERT_EQ(test.present, executable.has_value());
        if (executable) {
            EXPECT_EQ(test.path, executable->path);
            EXPECT_EQ(test.builtin, executable->builtin);
        }
    }
}

TEST(ToolRecords, DefaultInvocation)
{
    Invocation invocation;
    EXPECT_FALSE(invocation.executable.has_value());
    EXPECT_TRUE(invocation.arguments.empty());
    EXPECT_TRUE(invocation.environment.empty());
    EXPECT_TRUE(invocation.showEnvironmentInLog);
    EXPECT_FALSE(invocation.createsProductStructure);
    EXPECT_FALSE(invocation.waitsForSwiftModules);
    EXPECT_EQ(0, invocation.priority);

    invocation.priority = 7;
    invocation.inputs = { "/a" };
    // A copy has its own lists: adding /b to it must leave the original with /a only, while the
    // priority set before copying comes along.
    Invocation copy = invocation;
    copy.inputs.push_back("/b");
    EXPECT_EQ(7, copy.priority);
    EXPECT_EQ(std::vector<std::string>{ "/a" }, invocation.inputs);
}

TEST(ToolRecords, AuxiliaryFilesOfOneChunk)
{
    // A chunk holds either bytes or the path of a file to take them from, and its type tells
    // which. The last argument becomes the executable flag.
    AuxiliaryFile data = AuxiliaryFile::Data("/t/map", { 'h', 'i' }, false);
    ASSERT_EQ(1u, data.chunks.size());
    EXPECT_EQ(AuxiliaryFile::Chunk::Type::Data, data.chunks[0].type);
    EXPECT_EQ((std::vector<uint8_t>{ 'h', 'i' }), data.chunks[0].data);
    EXPECT_FALSE(data.chunks[0].file.has_value());
    EXPECT_FALSE(data.executable);

    // The source path is only recorded, so it need not exist when the record is made.
    AuxiliaryFile file = AuxiliaryFile::File("/t/copy", "/src/other", true);
    ASSERT_EQ(1u, file.chunks.size());
    EXPECT_EQ(AuxiliaryFile::Chunk::Type::File, file.chunks[0].type);
    EXPECT_FALSE(file.chunks[0].data.has_value());
    EXPECT_EQ(std::string("/src/other"), file.chunks[0].file);
    EXPECT_TRUE(file.executable);
}

TEST(ToolRecords, InputSharesItsTypeAndRule)
{
    auto type = tooltest::Manager()->fileType("sourcecode.c.c", tooltest::Domains());
    ASSERT_NE(nullptr, type);
    // The short constructor leaves the rule null and the optional fields unset, so code that reads
    // them has to check first.
    pbxbuild::Tool::Input plain("a.c", type);
    EXPECT_EQ(nullptr, plain.buildRule);
    EXPECT_FALSE(plain.fileNameDisambiguator || plain.localization || plain.localizationGroupIdentifier || plain.attributes || plain.compilerFlags);

    auto rule = std::make_shared<pbxbuild::Target::BuildRules::BuildRule>("*.y", pbxspec::PBX::FileType::vector(), nullptr, "yacc", std::vector<pbxsetting::Value>());
    pbxbuild::Tool::Input full("b.y", type, rule, std::string("b2"), std::string("fr"), std::string("VG"), std::vector<std::string>{ "Public" }, std::vector<std::string>{ "-w" });
    pbxbuild::Tool::Input copy = full;
    // Comparing addresses shows that a copied input points to the same type and rule objects and
    // does not duplicate them.
    EXPECT_EQ(type.get(), copy.fileType.get());
    EXPECT_EQ(rule.get(), copy.buildRule.get());
    EXPECT_EQ(std::string("fr"), copy.localization);
}

TEST(ToolRecords, NewContextIsEmpty)
{
    // The first list given to SearchPaths is the one for headers, as the last check shows.
    pbxbuild::Tool::Context context(nullptr, {}, "/p", pbxbuild::Tool::SearchPaths({ "/h" }, {}, {}, {}));
    EXPECT_EQ(0, context.currentPhaseInvocationPriority);
    EXPECT_FALSE(context.moduleMapInfo.modulemap || context.moduleMapInfo.privateModulemap);
    EXPECT_TRUE(context.invocations.empty());
    EXPECT_TRUE(context.auxiliaryFiles.empty());
    EXPECT_EQ(std::vector<std::string>{ "/h" }, context.searchPaths.headerSearchPaths);
}

TEST(ToolRecords, PrecompiledHeaderHashIgnoresFlagsThatDoNotMatter)
{
    auto compiler = tooltest::Manager()->compiler("com.zendrel.test.compiler", tooltest::Domains());
    ASSERT_NE(nullptr, compiler);
    using pbxbuild::Tool::PrecompiledHeaderInfo;

    // The warning flags and the message length do not take part in the criteria, so a and b both
    // come down to -O0 -DA and can share one precompiled header. Order does count: -DA -O0 hashes
    // differently.
    auto a = PrecompiledHeaderInfo::Create(compiler, "Sources/App-Prefix.pch", nullptr, { "-O0", "-Wall", "-DA", "-fmessage-length=80" });
    auto b = PrecompiledHeaderInfo::Create(compiler, "Sources/App-Prefix.pch", nullptr, { "-Wextra", "-O0", "-DA" });
    auto reordered = PrecompiledHeaderInfo::Create(compiler, "Sources/App-Prefix.pch", nullptr, { "-DA", "-O0" });
    EXPECT_EQ((std::vector<std::string>{ "-O0", "-DA" }), a.hashCriteriaArguments);
    // Filtering affects only the criteria. The full argument list keeps all four words.
    EXPECT_EQ(4u, a.arguments.size());
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a.hash(), reordered.hash());
    EXPECT_EQ(32u, a.hash().size());

    std::vector<uint8_t> bytes = a.serialize();
    std::string serialized(bytes.begin(), bytes.end());
    EXPECT_EQ("-O0\n-DA\n<FIXME: target>\n<FIXME: version>\nSDK_PRODUCT_BUILD_VERSION=FIXME\nFIXME\n", serialized);

    /* The hash and the header name stay literal in the output path. */
    pbxsetting::Environment settings = tooltest::Settings({ { "PRECOMP_DESTINATION_DIR", "/pch" }, { "PRODUCT_NAME", "App" } });
    // The hash is part of the folder name, so headers built with different criteria do not
    // overwrite each other. Only the last component of the header's path is used:
    // Sources/App-Prefix.pch ends up as App-Prefix.pch.pch, with .pch added to the name it already
    // has.
    EXPECT_EQ("/pch/App-" + a.hash() + "/App-Prefix.pch.pch", settings.expand(a.compileOutputPath()));
    // The criteria go into the same folder, next to the header they describe.
    EXPECT_EQ("/pch/App-" + a.hash() + "/App-Prefix.pch.hash-criteria", settings.expand(a.serializedOutputPath()));

    auto plain = tooltest::Manager()->compiler("com.zendrel.test.compiler.plain", tooltest::Domains());
    ASSERT_NE(nullptr, plain);
    // With this compiler nothing is filtered out, so even -Wall counts towards the hash.
    auto all = PrecompiledHeaderInfo::Create(plain, "p.pch", nullptr, { "-Wall", "-O0" });
    EXPECT_EQ(all.arguments, all.hashCriteriaArguments);
}
