/*
 * Loads a real project bundle from the fixtures folder and checks the objects it yields against
 * the files on disk. Tests start with Open, which keeps the load's standard error beside the
 * project, then walk from a target to its phases, build files and file references. Path turns a
 * resolved location into a disk path, so a test can ask the filesystem whether the named file is
 * there. Targets, phases and children are picked by position, so reordering them in the fixture
 * means changing the indexes here.
 */
#include "ProjectTestSupport.h"

#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <pbxproj/pbxproj.h>
#include <testsupport/Paths.h>

#include <set>

using namespace pbxproj;
using projtest::Object;

/*
 * The sample project under tests/fixtures/projects/Sample holds every kind
 * of object the model reads, with the files it names beside it; the
 * command-line tool target "Greeter" builds from real C sources.
 */
namespace {

// A null project marks a failed load; the tests then print the captured errors as the assertion's
// message.
struct Sample {
    PBX::Project::shared_ptr project;
    std::string errors;
};

// The bundle is given relative to the Sample folder, so "Sub/Sub.xcodeproj" opens the nested
// project with the same helper.
Sample Open(std::string const &bundle)
{
    // This filesystem ends with the function while the project lives on in the tests, so what they
    // ask of the project must not need it.
    libutil::DefaultFilesystem filesystem;
    Sample sample;
    // Stderr returns the captured text, so the project has to leave the lambda through the
    // captured reference.
    sample.errors = projtest::Stderr([&] {
        sample.project = PBX::Project::Open(&filesystem, testsupport::FixturesDir() + "/projects/Sample/" + bundle);
    });
    return sample;
}

/* A resolved location below the source root as a path. */
std::string Path(PBX::Project::shared_ptr const &project, PBX::GroupItem::shared_ptr const &item)
{
    // "$(SOURCE_ROOT)/Greeter/main.c" loses its first 14 characters, and "/Greeter/main.c" is put
    // after the project's source root. Locations under another root, such as
    // "$(BUILT_PRODUCTS_DIR)", do not fit here and are compared raw by the tests.
    std::string value = item->resolve().raw();
    std::string const root = "$(SOURCE_ROOT)";
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(value.compare(0, root.size(), root), 0) << value;
    return project->sourceRoot() + value.substr(root.size());
}

// An index past the end throws from at(), which fails the test; a phase of another class gives
// null, so callers check the result before using it.
template<typename T>
std::shared_ptr<T> Phase(PBX::Target::shared_ptr const &target, size_t index)
{
    return std::dynamic_pointer_cast<T>(target->buildPhases().at(index));
}

}

// Guards the fixture as much as the reader: the load must print nothing, and the kinds, counts and
// order of what it made must match exactly.
TEST(PbxprojSampleProject, LoadsSilentlyWithEveryObjectKind)
{
    Sample sample = Open("Sample.xcodeproj");
    ASSERT_NE(sample.project, nullptr) << sample.errors;
    EXPECT_EQ(sample.errors, "");

    // Seeded with the project's own kind, so the comparison holds whether or not objects() lists
    // the project itself.
    std::set<std::string> kinds = { sample.project->isaName() };
    for (auto const &entry : sample.project->objects()) {
        kinds.insert(entry.second->isaName());
    }
    // Set equality works both ways: a kind that vanishes from the fixture fails, and so does a new
    // one not listed here.
    EXPECT_EQ(kinds, (std::set<std::string>{
        ISA::PBXAggregateTarget, ISA::PBXAppleScriptBuildPhase, ISA::PBXBuildFile, ISA::PBXBuildRule,
        ISA::PBXContainerItemProxy, ISA::PBXCopyFilesBuildPhase, ISA::PBXFileReference, ISA::PBXFrameworksBuildPhase,
        ISA::PBXGroup, ISA::PBXHeadersBuildPhase, ISA::PBXLegacyTarget, ISA::PBXNativeTarget, ISA::PBXProject,
        ISA::PBXReferenceProxy, ISA::PBXResourcesBuildPhase, ISA::PBXRezBuildPhase, ISA::PBXShellScriptBuildPhase,
        ISA::PBXSourcesBuildPhase, ISA::PBXTargetDependency, ISA::PBXVariantGroup, ISA::XCBuildConfiguration,
        ISA::XCConfigurationList, ISA::XCVersionGroup,
    }));

    auto const &project = sample.project;
    EXPECT_EQ(project->name(), "Sample");
    // The expected path is normalized too, since the project gives its source root in that form
    // and the fixtures folder may not be.
    EXPECT_EQ(project->sourceRoot(), libutil::FSUtil::NormalizePath(testsupport::FixturesDir() + "/projects/Sample"));
    EXPECT_EQ(project->knownRegions(), std::vector<std::string>({ "en", "fr", "Base" }));
    /* In the order the load meets them: the project's configurations come
     * before its main group. */
    ASSERT_EQ(project->fileReferences().size(), 14u);
    EXPECT_EQ(project->fileReferences()[0]->path(), "Base.xcconfig");
    EXPECT_EQ(project->fileReferences()[1]->path(), "main.c");
    EXPECT_EQ(project->mainGroup()->children().size(), 7u);
    EXPECT_EQ(project->productRefGroup()->children().size(), 2u);

    // The order matters beyond this test: the others take Greeter as target 0, GreetKit as 1, Docs
    // as 2 and All as 3.
    std::vector<std::pair<std::string, PBX::Target::Type>> targets;
    for (auto const &target : project->targets()) {
        targets.emplace_back(target->name(), target->type());
    }
    EXPECT_EQ(targets, (std::vector<std::pair<std::string, PBX::Target::Type>>{
        { "Greeter", PBX::Target::Type::Native },
        { "GreetKit", PBX::Target::Type::Native },
        { "Docs", PBX::Target::Type::Legacy },
        { "All", PBX::Target::Type::Aggregate },
    }));
}

// Follows Greeter from its product to its sources, its copy phase and the project's xcconfig file,
// checking on disk that the inputs are there.
TEST(PbxprojSampleProject, TheToolTargetNamesRealSources)
{
    Sample sample = Open("Sample.xcodeproj");
    ASSERT_NE(sample.project, nullptr) << sample.errors;
    libutil::DefaultFilesystem filesystem;

    auto greeter = std::dynamic_pointer_cast<PBX::NativeTarget>(sample.project->targets()[0]);
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(greeter->productType(), "com.apple.product-type.tool");
    // A product lies below the build folder and not the source root, so its raw location is
    // compared and no file is looked for.
    EXPECT_EQ(greeter->productReference()->resolve().raw(), "$(BUILT_PRODUCTS_DIR)/Greeter");

    auto sources = Phase<PBX::SourcesBuildPhase>(greeter, 0);
    ASSERT_NE(sources, nullptr);
    std::vector<std::string> files;
    for (auto const &file : sources->files()) {
        // A build file only points at a file reference; the location comes from resolving that
        // reference through its groups.
        files.push_back(Path(sample.project, file->fileRef()));
        EXPECT_TRUE(filesystem.isReadable(files.back())) << files.back();
    }
    std::string root = sample.project->sourceRoot();
    EXPECT_EQ(files, std::vector<std::string>({ root + "/Greeter/main.c", root + "/Greeter/greet.c" }));
    // The header is not in the sources phase, so the loop above does not cover it.
    EXPECT_TRUE(filesystem.isReadable(root + "/Greeter/greet.h"));

    ASSERT_NE(Phase<PBX::FrameworksBuildPhase>(greeter, 1), nullptr);
    auto copy = Phase<PBX::CopyFilesBuildPhase>(greeter, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->dstPath().raw(), "/usr/share/man/man1/");
    EXPECT_EQ(copy->dstSubfolderSpec(), 0);
    EXPECT_TRUE(copy->runOnlyForDeploymentPostprocessing());

    // This is the project's own configuration list, not Greeter's; its base file is the reference
    // that the load meets first.
    auto configuration = sample.project->buildConfigurationList()->buildConfigurations()[0];
    EXPECT_EQ(configuration->name(), "Debug");
    ASSERT_NE(configuration->baseConfigurationReference(), nullptr);
    std::string xcconfig = Path(sample.project, configuration->baseConfigurationReference());
    EXPECT_EQ(xcconfig, root + "/Config/Base.xcconfig");
    EXPECT_TRUE(filesystem.isReadable(xcconfig));
}

TEST(PbxprojSampleProject, TheLibraryTargetHoldsTheOtherPhaseKinds)
{
    Sample sample = Open("Sample.xcodeproj");
    ASSERT_NE(sample.project, nullptr) << sample.errors;
    auto kit = std::dynamic_pointer_cast<PBX::NativeTarget>(sample.project->targets()[1]);
    ASSERT_NE(kit, nullptr);

    // The type comes from the base class, so phases of different classes can be compared in one
    // list. The indexes used below follow it: 0 headers, 1 sources, 2 resources, 3 frameworks, 5
    // AppleScript.
    std::vector<PBX::BuildPhase::Type> types;
    for (auto const &phase : kit->buildPhases()) {
        types.push_back(phase->type());
    }
    using Type = PBX::BuildPhase::Type;
    EXPECT_EQ(types, std::vector<Type>({ Type::Headers, Type::Sources, Type::Resources, Type::Frameworks, Type::Rez, Type::AppleScript }));

    // Attributes and compiler flags belong to the build file, not to the file reference it points
    // at.
    EXPECT_EQ(kit->buildPhases()[0]->files()[0]->attributes(), std::vector<std::string>({ "Public" }));
    EXPECT_EQ(kit->buildPhases()[1]->files()[0]->compilerFlags(), std::vector<std::string>({ "-DGREETKIT=1", "-Wno-unused-parameter" }));

    auto const &resources = kit->buildPhases()[2]->files();
    ASSERT_EQ(resources.size(), 2u);
    // A build file may point at a group-like object instead of a plain file: here a variant group
    // with one child per language, and next a version group with a current version.
    auto variants = std::dynamic_pointer_cast<PBX::VariantGroup>(resources[0]->fileRef());
    ASSERT_NE(variants, nullptr);
    ASSERT_EQ(variants->children().size(), 2u);
    EXPECT_EQ(variants->children()[1]->resolve().raw(), "$(SOURCE_ROOT)/Resources/fr.lproj/Greeting.strings");
    auto model = std::dynamic_pointer_cast<XC::VersionGroup>(resources[1]->fileRef());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->currentVersion()->resolve().raw(), "$(SOURCE_ROOT)/Resources/Model.xcdatamodeld/Model.xcdatamodel");

    // The library is made by another project, so the build file leads to a reference proxy, which
    // still resolves to a place in this build's products folder.
    auto proxy = std::dynamic_pointer_cast<PBX::ReferenceProxy>(kit->buildPhases()[3]->files()[0]->fileRef());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->resolve().raw(), "$(BUILT_PRODUCTS_DIR)/libSub.a");
    EXPECT_EQ(proxy->remoteRef()->proxyType(), 2);

    auto rule = kit->buildRules().at(0);
    EXPECT_EQ(rule->filePatterns(), "*.greet");
    // Output paths keep their setting references unexpanded, as the values depend on the input
    // file.
    EXPECT_EQ(rule->outputFiles(), std::vector<std::string>({ "$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c" }));

    auto apple = Phase<PBX::AppleScriptBuildPhase>(kit, 5);
    ASSERT_NE(apple, nullptr);
    EXPECT_FALSE(apple->isSharedContext());
}

TEST(PbxprojSampleProject, LegacyAndAggregateTargets)
{
    Sample sample = Open("Sample.xcodeproj");
    ASSERT_NE(sample.project, nullptr) << sample.errors;
    auto const &targets = sample.project->targets();

    auto docs = std::dynamic_pointer_cast<PBX::LegacyTarget>(targets[2]);
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->buildToolPath(), "/usr/bin/make");
    // The arguments are a parsed setting value, hence raw(); the tool path and working directory
    // are plain strings.
    EXPECT_EQ(docs->buildArgumentsString().raw(), "$(ACTION)");
    EXPECT_EQ(docs->buildWorkingDirectory(), "$(PROJECT_DIR)");
    EXPECT_TRUE(docs->passBuildSettingsInEnvironment());

    // No cast is needed: dependencies and phases are reached through the base target class.
    auto all = targets[3];
    ASSERT_EQ(all->dependencies().size(), 2u);
    // Pointers are compared: a dependency must lead to the same object the project lists, not to
    // an equal copy.
    EXPECT_EQ(all->dependencies()[0]->target(), targets[0]);
    EXPECT_EQ(all->dependencies()[1]->target(), targets[2]);
    // Within one project the proxy has no container portal, and its remote identifier is the
    // target's own. A dependency on the nested project differs, as the last test shows.
    EXPECT_EQ(all->dependencies()[0]->targetProxy()->containerPortal(), nullptr);
    EXPECT_EQ(all->dependencies()[0]->targetProxy()->remoteGlobalIDString(), targets[0]->identifier());

    auto script = Phase<PBX::ShellScriptBuildPhase>(all, 0);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->name(), "Check Greeter");
    EXPECT_EQ(script->shellScript(), "test -x \"$BUILT_PRODUCTS_DIR/Greeter\"\n");
    ASSERT_EQ(script->inputPaths().size(), 1u);
    EXPECT_EQ(script->inputPaths()[0].raw(), "$(BUILT_PRODUCTS_DIR)/Greeter");
    EXPECT_FALSE(script->showEnvVarsInLog());
}

// Opens both projects separately and checks that the identifiers held by the outer one's proxies
// name objects in the inner one.
TEST(PbxprojSampleProject, TheReferencedProjectHoldsWhatTheProxiesName)
{
    Sample sample = Open("Sample.xcodeproj");
    ASSERT_NE(sample.project, nullptr) << sample.errors;
    ASSERT_EQ(sample.project->projectReferences().size(), 1u);
    auto const &reference = sample.project->projectReferences()[0];
    std::string path = Path(sample.project, reference.projectRef());
    EXPECT_EQ(path, sample.project->sourceRoot() + "/Sub/Sub.xcodeproj");

    Sample sub = Open("Sub/Sub.xcodeproj");
    ASSERT_NE(sub.project, nullptr) << sub.errors;
    EXPECT_EQ(sub.errors, "");
    // The location resolved from the outer project's reference must be the file that the second
    // load really opened.
    EXPECT_EQ(sub.project->projectFilePath(), libutil::FSUtil::NormalizePath(path));

    auto product = std::dynamic_pointer_cast<PBX::ReferenceProxy>(reference.productGroup()->children().at(0));
    ASSERT_NE(product, nullptr);
    // The proxy's portal is the same file reference object that the project reference holds, which
    // ties the product to its project.
    EXPECT_EQ(product->remoteRef()->containerPortal(), reference.projectRef());
    // The remote identifier is a key in the nested project's objects, so it is looked up there and
    // not in the sample.
    EXPECT_NE(Object<PBX::FileReference>(sub.project, product->remoteRef()->remoteGlobalIDString()), nullptr);

    auto dependency = sample.project->targets()[1]->dependencies().at(0);
    // The target belongs to the other project, so there is no object to point at; the name and the
    // proxy's remote identifier stand in for it.
    EXPECT_EQ(dependency->target(), nullptr);
    EXPECT_EQ(dependency->name(), "Sub");
    EXPECT_EQ(dependency->targetProxy()->remoteGlobalIDString(), sub.project->targets().at(0)->identifier());
}
