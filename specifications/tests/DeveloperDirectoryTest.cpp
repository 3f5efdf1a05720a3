/*
 * Queries a manager that has been filled from a developer directory kept with the test fixtures.
 * SetUp runs before each test, so every test works on its own manager, and what registration
 * prints is kept in a member string. The first test demands that this string is empty and that
 * each named base is linked. The others follow references from one specification to the next:
 * build rule to compiler, product type to package type to file type, build system to resolved
 * setting.
 */
#include <pbxspec/Manager.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Type.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include "SpecTestSupport.h"

#include <algorithm>

using pbxspec::Manager;
using pbxspec::SpecificationType;

/*
 * The project's own developer directory, registered the way the build
 * environment does it: built-in rules, then the default, platform and
 * platform-dependent domains. It must register without a single message and
 * answer every lookup that planning a C command-line tool makes.
 */
class SpecDeveloperDirectory : public testing::Test {
protected:
    libutil::DefaultFilesystem filesystem;
    std::string root = testsupport::FixturesDir() + "/developer";
    Manager::shared_ptr manager = Manager::Create();
    std::vector<std::string> domains = { "macosx", "macosx-shared", "default" };
    std::string errors;

    void SetUp() override
    {
        errors = spectest::Stderr([&] {
            for (std::string const &path : Manager::DeveloperBuildRules(root)) {
                // The list holds candidate paths, and one that cannot be read is skipped. Should
                // all be skipped, no rule is registered and the rule count in
                // CompilerLinkerAndTools fails.
                if (filesystem.isReadable(path)) {
                    EXPECT_TRUE(manager->registerBuildRules(&filesystem, path)) << path;
                }
            }
            manager->registerDomains(&filesystem, Manager::DefaultDomains(root));
            manager->registerDomains(&filesystem, Manager::PlatformDomains({ { "macosx", root + "/Platforms/MacOSX.platform" } }));
            manager->registerDomains(&filesystem, Manager::PlatformDependentDomains(root));
        });
    }
};

TEST_F(SpecDeveloperDirectory, RegistersCleanly)
{
    EXPECT_EQ("", errors);
    // The cast works only while the enumerators of SpecificationType run from 0 to Count - 1
    // without gaps. The loop then covers a newly added kind as well, and that kind needs at least
    // one specification in these domains.
    for (size_t kind = 0; kind < pbxspec::SpecificationTypes::Count; ++kind) {
        SpecificationType type = static_cast<SpecificationType>(kind);
        SCOPED_TRACE(pbxspec::SpecificationTypes::Name(type));
        pbxspec::PBX::Specification::vector specifications = manager->specifications(type, domains);
        EXPECT_FALSE(specifications.empty());
        for (auto const &specification : specifications) {
            if (specification->basedOnIdentifier()) {
                EXPECT_NE(nullptr, specification->base()) << specification->identifier();
            }
        }
    }
}

TEST_F(SpecDeveloperDirectory, BuildSystemsAndTheirDefaults)
{
    auto core = manager->buildSystem("com.apple.build-system.core", { "default" });
    ASSERT_NE(nullptr, core);
    auto native = manager->buildSystem("com.apple.build-system.native", domains);
    ASSERT_NE(nullptr, native);
    // Pointer equality: native must link to the very object that a lookup of core returns, not to
    // a copy.
    EXPECT_EQ(core, native->base());
    ASSERT_NE(nullptr, manager->buildSystem("com.apple.build-system.external", domains));

    pbxsetting::Environment environment;
    // Core's defaults go to the back, native's in front of them and the project's values foremost,
    // so that a more specific value is met first. Reversing the order would let defaults hide
    // project values.
    environment.insertBack(core->defaultSettings(), true);
    environment.insertFront(native->defaultSettings(), true);
    // Create takes plain text, while Parse is used where the value holds references to be resolved
    // later. Project and target names differ only in case, Hello and hello, so the paths below
    // show which of them was used.
    environment.insertFront(pbxsetting::Level({
        pbxsetting::Setting::Create("PROJECT_NAME", std::string("Hello")),
        pbxsetting::Setting::Create("PROJECT_DIR", std::string("/src/Hello")),
        pbxsetting::Setting::Create("TARGET_NAME", std::string("hello")),
        pbxsetting::Setting::Parse("CONFIGURATION_BUILD_DIR", "$(BUILD_DIR)/$(CONFIGURATION)$(EFFECTIVE_PLATFORM_NAME)"),
        pbxsetting::Setting::Parse("CONFIGURATION_TEMP_DIR", "$(PROJECT_TEMP_DIR)/$(CONFIGURATION)$(EFFECTIVE_PLATFORM_NAME)"),
        pbxsetting::Setting::Create("CONFIGURATION", std::string("Debug")),
    }), false);

    EXPECT_EQ("normal", environment.resolve("BUILD_VARIANTS"));
    EXPECT_EQ("com.apple.compilers.llvm.clang.1_0", environment.resolve("DEFAULT_COMPILER"));
    EXPECT_EQ("macosx", environment.resolve("SDKROOT"));
    // PRODUCT_NAME is not set above; the defaults have to lead it to the value of TARGET_NAME.
    EXPECT_EQ("hello", environment.resolve("PRODUCT_NAME"));
    // CONFIGURATION_BUILD_DIR is built from three references: BUILD_DIR gives /src/Hello/build,
    // CONFIGURATION gives Debug, and EFFECTIVE_PLATFORM_NAME adds nothing.
    EXPECT_EQ("/src/Hello/build/Debug", environment.resolve("BUILT_PRODUCTS_DIR"));
    // The project's temporary directory is /src/Hello/build/Hello.build; the configuration adds
    // Debug, the target adds hello.build, and Objects closes the path.
    EXPECT_EQ("/src/Hello/build/Hello.build/Debug/hello.build/Objects", environment.resolve("OBJECT_FILE_DIR"));
    EXPECT_EQ("YES", environment.resolve("USE_HEADERMAP"));
}

TEST_F(SpecDeveloperDirectory, CompilerLinkerAndTools)
{
    /* The C-family compiles: build rules name the proxy, which takes each
     * rule's type; GCC_VERSION names clang. */
    std::vector<std::string> const types = { "sourcecode.c.c", "sourcecode.c.objc", "sourcecode.cpp.cpp", "sourcecode.cpp.objcpp", "sourcecode.asm" };
    // A mismatch must stop the test, because the loop indexes the rules by position. The order of
    // the rules is checked as well as their number.
    ASSERT_EQ(types.size(), manager->buildRules().size());
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i]);
        auto rule = manager->buildRules()[i];
        EXPECT_EQ("com.apple.compilers.gcc", rule->compilerSpec());
        auto compiler = manager->compiler(*rule->compilerSpec(), domains);
        ASSERT_NE(nullptr, compiler);
        ASSERT_TRUE(rule->fileTypes());
        ASSERT_EQ(std::vector<std::string>({ types[i] }), *rule->fileTypes());
        EXPECT_NE(nullptr, manager->fileType(types[i], domains));
        ASSERT_TRUE(compiler->inputFileTypes());
        EXPECT_NE(compiler->inputFileTypes()->end(), std::find(compiler->inputFileTypes()->begin(), compiler->inputFileTypes()->end(), types[i]));
    }
    EXPECT_TRUE(manager->synthesizedBuildRules(domains).empty());

    // DEFAULT_COMPILER resolves to the identifier without the .compiler ending, which belongs to
    // the base of this specification, so the values checked here may come from either of the two.
    auto clang = manager->compiler("com.apple.compilers.llvm.clang.1_0.compiler", domains);
    ASSERT_NE(nullptr, clang);
    EXPECT_EQ("com.apple.compilers.llvm.clang.1_0", clang->base()->identifier());
    EXPECT_EQ(false, clang->isAbstract());
    EXPECT_EQ("clang", clang->execPath()->raw());
    EXPECT_EQ("-c", clang->sourceFileOption());
    EXPECT_EQ("o", clang->outputFileExtension());
    EXPECT_EQ(5u, clang->dependencyInfoArgs()->size());
    // defaultSettings turns the options' default values into a level, so an option can be looked
    // up by name like any other setting.
    pbxsetting::Level defaults = clang->defaultSettings();
    EXPECT_EQ("s", defaults.get("GCC_OPTIMIZATION_LEVEL", pbxsetting::Condition::Empty()).second.raw());

    auto ld = manager->linker("com.apple.pbx.linkers.ld", domains);
    ASSERT_NE(nullptr, ld);
    EXPECT_FALSE(ld->supportsInputFileList());
    EXPECT_EQ("[exec-path] [options] [special-args] [inputs] -o $(OutputPath)", ld->commandLine()->raw());

    for (std::string const identifier : { "com.apple.compilers.pbxcp", "com.apple.tools.touch", "com.apple.tools.mkdir",
             "com.apple.tools.symlink", "com.apple.tools.ditto", "com.apple.commands.shell-script",
             "com.apple.commands.built-in.headermap-generator" }) {
        EXPECT_NE(nullptr, manager->tool(identifier, domains)) << identifier;
    }
    EXPECT_EQ("builtin-copy", manager->tool("com.apple.compilers.pbxcp", domains)->execPath()->raw());
}

TEST_F(SpecDeveloperDirectory, ProductPackageAndFileTypes)
{
    auto product = manager->productType("com.apple.product-type.tool", domains);
    ASSERT_NE(nullptr, product);
    ASSERT_TRUE(product->packageTypes());
    // Follows references by identifier: the product type names its package types, the first of
    // these holds a product reference, and that names the file type of the finished product.
    auto package = manager->packageType(product->packageTypes()->at(0), domains);
    ASSERT_NE(nullptr, package);
    EXPECT_EQ(false, product->isWrapper());
    EXPECT_EQ(false, product->hasInfoPlist());
    ASSERT_TRUE(package->productReference());
    auto executable = manager->fileType(*package->productReference()->fileType(), domains);
    ASSERT_NE(nullptr, executable);
    EXPECT_EQ(2u, executable->magicWord()->size());

    struct Case {
        std::string identifier;
        std::vector<std::string> chain;
    };
    // Each chain begins with the type itself and ends with file, whose base is null.
    std::vector<Case> cases = {
        { "sourcecode.c.c", { "sourcecode.c.c", "sourcecode.c", "sourcecode", "text", "file" } },
        { "sourcecode.c.h", { "sourcecode.c.h", "sourcecode.c", "sourcecode", "text", "file" } },
        { "compiled.mach-o.objfile", { "compiled.mach-o.objfile", "compiled.mach-o", "compiled", "file" } },
        { "archive.ar", { "archive.ar", "archive", "file" } },
        { "compiled.mach-o.dylib", { "compiled.mach-o.dylib", "compiled.mach-o", "compiled", "file" } },
        { "wrapper.framework", { "wrapper.framework", "wrapper", "folder", "file" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.identifier);
        std::vector<std::string> chain;
        // The cast gives the loop variable the general pointer type, so it can hold whatever
        // base() returns. An identifier that is not found yields an empty chain and a failed
        // comparison instead of a crash.
        for (auto specification = std::static_pointer_cast<pbxspec::PBX::Specification>(manager->fileType(c.identifier, domains));
             specification != nullptr; specification = specification->base()) {
            chain.push_back(specification->identifier());
        }
        EXPECT_EQ(c.chain, chain);
    }

    auto c = manager->fileType("sourcecode.c.c", domains);
    EXPECT_EQ("c", c->gccDialectName());
    EXPECT_EQ(std::vector<std::string>({ "c" }), c->extensions());
    EXPECT_EQ(true, c->isSourceCode());
    EXPECT_EQ(true, manager->fileType("wrapper.framework", domains)->isFolder());
    EXPECT_EQ(true, manager->fileType("wrapper.framework", domains)->isFrameworkWrapper());
    EXPECT_NE(nullptr, manager->fileType("folder", { Manager::AnyDomain() }));
    EXPECT_NE(nullptr, manager->fileType("file", { Manager::AnyDomain() }));
}

TEST_F(SpecDeveloperDirectory, Architectures)
{
    std::vector<std::string> identifiers;
    std::vector<std::string> valid;
    std::vector<pbxsetting::Setting> settings;
    for (auto const &architecture : manager->architectures(domains)) {
        identifiers.push_back(architecture->identifier());
        // An architecture need not define a setting, so the ones that do are collected for the
        // lookup at the end.
        if (ext::optional<pbxsetting::Setting> setting = architecture->defaultSetting()) {
            settings.push_back(*setting);
        }
        // An architecture that lists no real architectures is one itself. Standard and
        // Standard64bit only stand for others and drop out, leaving x86_64 and arm64.
        if (!architecture->realArchitectures()) {
            valid.push_back(architecture->identifier());
        }
    }
    EXPECT_EQ(std::vector<std::string>({ "Standard", "Standard64bit", "x86_64", "arm64" }), identifiers);
    EXPECT_EQ(std::vector<std::string>({ "x86_64", "arm64" }), valid);
    pbxsetting::Level level(settings);
    EXPECT_EQ("x86_64", level.get("ARCHS_STANDARD", pbxsetting::Condition::Empty()).second.raw());
    // Nothing is found in default alone, so the four architectures above come from the macosx
    // domains.
    EXPECT_TRUE(manager->architectures({ "default" }).empty());
}

TEST_F(SpecDeveloperDirectory, PhasesStepsAndSettings)
{
    EXPECT_EQ(5u, manager->buildPhases(domains).size());
    EXPECT_NE(nullptr, manager->buildPhase("com.apple.buildphase.sources", domains));
    EXPECT_EQ("touch", manager->buildStep("com.apple.buildstep.touch-product", domains)->buildStepType());
    auto searchPaths = manager->buildSettings("com.apple.build-settings.search-paths", domains);
    ASSERT_NE(nullptr, searchPaths);
    EXPECT_EQ(5u, searchPaths->options()->size());
    EXPECT_EQ(1u, manager->buildSettingses(domains).size());
}
