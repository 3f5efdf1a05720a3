/*
 * Checks how package types and product types are read from dictionaries and how they inherit. Each
 * specification is parsed by Read, which demands silence unless an error string is given, and its
 * optional fields are then compared. Settings flattens a level of build settings into "name=value"
 * strings, so that content and order can be checked together. The inheritance tests parse a base
 * and an own specification separately and then call inherit, which changes the own one; they show
 * which fields are joined and which are replaced whole.
 */
#include <pbxspec/PBX/PackageType.h>
#include <pbxspec/PBX/ProductType.h>
#include <pbxsetting/Condition.h>

#include "KindTestSupport.h"

using pbxspec::PBX::PackageType;
using pbxspec::PBX::ProductType;
using pbxspec::PBX::Specification;
using spectest::Read;

// An unset level and an empty one both give an empty list, so tests that care about the difference
// check the optional itself. Conditions are left out: a setting written as "D[sdk=macosx*]"
// appears as "D=d".
static std::vector<std::string> Settings(ext::optional<pbxsetting::Level> const &level)
{
    std::vector<std::string> settings;
    if (level) {
        for (pbxsetting::Setting const &setting : level->settings()) {
            // raw() is the text before any reference is expanded, so "$(A)" is shown as written.
            settings.push_back(setting.name() + "=" + setting.value().raw());
        }
    }
    return settings;
}

TEST(SpecPackageType, DefaultBuildSettingsKeepStringsInOrder)
{
    auto dictionary = spectest::Dictionary("{ Type = PackageType; Identifier = p; DefaultBuildSettings = { A = 1; B = 2; C = \"$(A)\"; \"D[sdk=macosx*]\" = d; }; }");
    // B is swapped for an integer object, as the text form alone gives strings.
    const_cast<plist::Dictionary *>(dictionary->value<plist::Dictionary>("DefaultBuildSettings"))->set("B", plist::Integer::New(2));
    auto package = Read<PackageType>(dictionary.get());
    ASSERT_NE(nullptr, package);
    // B is gone, without a message, because its value is no longer a string. The others keep their
    // order, which the indexes below depend on: A is 0, C is 1 and D is 2.
    EXPECT_EQ(std::vector<std::string>({ "A=1", "C=$(A)", "D=d" }), Settings(package->defaultBuildSettings()));
    // The value "$(A)" has been parsed into one entry, the reference.
    EXPECT_EQ(1u, package->defaultBuildSettings()->settings()[1].value().entries().size());
    EXPECT_TRUE(package->defaultBuildSettings()->settings()[0].condition().empty());
    // The bracket in the key becomes the setting's condition, with the wildcard kept as written.
    EXPECT_TRUE(package->defaultBuildSettings()->settings()[2].condition() == pbxsetting::Condition({ { "sdk", "macosx*" } }));
}

/* A specification's defaults are a dictionary: the matching key with the
 * most conditions wins whatever the order, the base's keys counting as
 * merged with the own ones. */
TEST(SpecPackageType, MostSpecificDefaultWins)
{
    // The condition has plain values, while the keys below carry the pattern "linux*", which has
    // to match "linux".
    pbxsetting::Condition const linux({ { "sdk", "linux" }, { "config", "Debug" } });
    // The keys run from the most to the least specific, so a lookup that simply took the last
    // match would return "none" instead of "two".
    auto package = Read<PackageType>("{ Type = PackageType; Identifier = p; DefaultBuildSettings = { \"A[config=Debug][sdk=linux*]\" = two; \"A[sdk=linux*]\" = one; A = none; }; }");
    ASSERT_NE(nullptr, package);
    EXPECT_EQ(pbxsetting::Level::Kind::Dictionary, package->defaultBuildSettings()->kind());
    EXPECT_EQ("two", package->defaultBuildSettings()->get("A", linux).second.raw());
    // With an empty condition neither bracketed key matches, which leaves the plain A.
    EXPECT_EQ("none", package->defaultBuildSettings()->get("A", pbxsetting::Condition::Empty()).second.raw());

    auto base = Read<PackageType>("{ Type = PackageType; Identifier = base; DefaultBuildSettings = { \"A[sdk=linux*]\" = base; B = 0; }; }");
    auto own = Read<PackageType>("{ Type = PackageType; Identifier = own; DefaultBuildSettings = { A = own; B = 1; }; }");
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    // The base's A has one condition and the own A has none, so the base wins for linux even
    // though the own specification is the more derived one.
    EXPECT_EQ("base", own->defaultBuildSettings()->get("A", linux).second.raw());
    EXPECT_EQ("own", own->defaultBuildSettings()->get("A", pbxsetting::Condition::Empty()).second.raw());
    // Both B keys have no condition, and between equally specific keys the own value wins over the
    // base's.
    EXPECT_EQ("1", own->defaultBuildSettings()->get("B", linux).second.raw());
}

TEST(SpecPackageType, ProductReference)
{
    std::string errors;
    auto package = Read<PackageType>(R"--({ Type = PackageType; Identifier = p;
        ProductReference = { Name = x; FileType = compiled.mach-o.executable; IsLaunchable = YES; ENABLE_BITCODE = NO; }; })--", &errors);
    // ENABLE_BITCODE sits inside the reference and is accepted as a known key, so nothing is
    // reported.
    EXPECT_EQ("", errors);
    ASSERT_TRUE(package->productReference());
    EXPECT_EQ("x", package->productReference()->name());
    EXPECT_EQ("compiled.mach-o.executable", package->productReference()->fileType());
    EXPECT_EQ(true, package->productReference()->isLaunchable());

    package = Read<PackageType>("{ Type = PackageType; Identifier = p; ProductReference = { Name = x; Other = y; IsLaunchable = ( ); }; DefaultBuildSettings = ( ); }", &errors);
    // The messages follow the order in which the keys are read, not the order in the text, where
    // DefaultBuildSettings comes last. Unknown keys are reported after the known ones of the same
    // record.
    EXPECT_EQ(
        "warning: PackageType key DefaultBuildSettings was type array; expected dictionary\n"
        "warning: ProductReference key IsLaunchable was type array; could not coerce to boolean\n"
        "warning: ProductReference key \"Other\" was not read\n",
        errors);
    // A value of the wrong type leaves its field unset, but the specification is still returned
    // and its other keys are used.
    EXPECT_FALSE(package->defaultBuildSettings());
    EXPECT_FALSE(package->productReference()->isLaunchable());
}

TEST(SpecPackageType, Inherit)
{
    auto base = Read<PackageType>("{ Type = PackageType; Identifier = base; DefaultBuildSettings = { A = 0; B = 2; }; ProductReference = { Name = base; FileType = t; }; }");
    auto own = Read<PackageType>("{ Type = PackageType; Identifier = own; DefaultBuildSettings = { A = 1; }; ProductReference = { Name = own; }; }");
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    // The base's settings come first and the own ones follow, so A is listed twice. Nothing is
    // overwritten in the list; the lookup on the next line decides for the own value 1.
    EXPECT_EQ(std::vector<std::string>({ "A=0", "B=2", "A=1" }), Settings(own->defaultBuildSettings()));
    EXPECT_EQ("1", own->defaultBuildSettings()->get("A", pbxsetting::Condition::Empty()).second.raw());
    EXPECT_EQ("own", own->productReference()->name());
    // A product reference is taken or replaced as a whole. The own one gives no FileType, and the
    // base's "t" is not filled in.
    EXPECT_FALSE(own->productReference()->fileType());

    auto bare = Read<PackageType>("{ Type = PackageType; Identifier = bare; }");
    // With no reference of its own, the specification receives the base's complete one.
    ASSERT_TRUE(bare->inherit(base));
    EXPECT_EQ("base", bare->productReference()->name());
    EXPECT_EQ("t", bare->productReference()->fileType());

    // Three cases keep "unset" apart from "empty": with nothing on either side the level stays
    // unset, while an own empty dictionary remains a set level without settings.
    auto neither = Read<PackageType>("{ Type = PackageType; Identifier = neither; }");
    auto emptyOwn = Read<PackageType>("{ Type = PackageType; Identifier = empty; DefaultBuildSettings = { }; }");
    auto unsetBase = Read<PackageType>("{ Type = PackageType; Identifier = unset; }");
    ASSERT_TRUE(neither->inherit(unsetBase));
    EXPECT_FALSE(neither->defaultBuildSettings());
    ASSERT_TRUE(emptyOwn->inherit(unsetBase));
    ASSERT_TRUE(emptyOwn->defaultBuildSettings());
    EXPECT_TRUE(emptyOwn->defaultBuildSettings()->settings().empty());

    auto product = Read<ProductType>("{ Type = ProductType; Identifier = pt; }");
    // Package types and product types do not inherit from each other, whichever of the two is the
    // base.
    EXPECT_FALSE(bare->inherit(Specification::shared_ptr(product)));
    EXPECT_FALSE(product->inherit(Specification::shared_ptr(bare)));
}

TEST(SpecProductType, ReadsEveryKeyAndReportsOnlyTheUnknownOne)
{
    std::string errors;
    // Some values have the wrong type on purpose: the list for check B, the string for Odd, and
    // the bare `text` in two lists. They must vanish without a message, leaving Unknown as the
    // only thing reported.
    auto product = Read<ProductType>(R"--({ Type = ProductType; Identifier = com.example.product-type.tool;
        DefaultTargetName = "Command Line Tool"; DefaultBuildProperties = { EXECUTABLE_PREFIX = ""; INSTALL_PATH = "/usr/local/bin"; };
        Validation = { ValidationToolSpec = com.example.validate; Checks = { A = "$(A) == YES"; B = ( 1 ); C = c; }; };
        PackageTypes = ( com.example.package-type.executable, com.example.other ); IconNamePrefix = Tool;
        HasInfoPlist = NO; HasInfoPlistStrings = NO; IsWrapper = NO; IsJava = NO; SupportsZeroLink = YES;
        AlwaysPerformSeparateStrip = NO; WantsSimpleTargetEditing = YES; WantsSimpleTargetEditingWithoutCapabilities = NO;
        AddWatchCompanionRequirement = NO; RunsOnProxy = NO; DisableSchemeAutocreation = NO; ValidateEmbeddedBinaries = NO;
        SupportsOnDemandResources = NO; CanEmbedAddressSanitizerLibraries = YES; CanEmbedCompilerSanitizerLibraries = YES;
        ProvisioningProfileRequired = NO; ProvisioningProfileSupported = YES;
        RunpathSearchPathForEmbeddedFrameworks = "@executable_path/../Frameworks"; IsEmbeddable = NO;
        BuildPhaseInjectionsWhenEmbedding = ( { BuildPhase = CopyFiles; DstPath = "$(CONTENTS)"; }, text );
        RequiredBuiltProductsDir = "$(BUILT_PRODUCTS_DIR)"; AllowedBuildPhases = ( Sources, Frameworks );
        AllowedFileTypes = { Sources = ( sourcecode.c.c ); Frameworks = ( ); Odd = text; };
        BuildPhaseFileRefAdditions = { Resources = ( { Path = "$(SRCROOT)/x"; RegionVariantName = en; }, text ); Empty = ( { } ); };
        InfoPlistAdditions = { CFBundleName = "$(PRODUCT_NAME)"; "Key[a=b]" = c; }; Unknown = 1; })--", &errors);
    ASSERT_NE(nullptr, product);
    EXPECT_EQ("warning: ProductType key \"Unknown\" was not read\n", errors);
    EXPECT_EQ("Command Line Tool", product->defaultTargetName());
    EXPECT_EQ(std::vector<std::string>({ "EXECUTABLE_PREFIX=", "INSTALL_PATH=/usr/local/bin" }), Settings(product->defaultBuildProperties()));
    ASSERT_TRUE(product->validation());
    EXPECT_EQ("com.example.validate", product->validation()->validationToolSpec());
    ASSERT_TRUE(product->validation()->checks());
    // B is dropped because its value is a list, so C moves up to index 1.
    ASSERT_EQ(2u, product->validation()->checks()->size());
    EXPECT_EQ("A", product->validation()->checks()->at(0).key());
    // A check's value is kept as a plain string and compared directly, whereas a DstPath is a
    // parsed setting value whose text is obtained with raw().
    EXPECT_EQ("$(A) == YES", product->validation()->checks()->at(0).value());
    EXPECT_EQ("C", product->validation()->checks()->at(1).key());
    EXPECT_EQ(std::vector<std::string>({ "com.example.package-type.executable", "com.example.other" }), product->packageTypes());
    EXPECT_EQ("Tool", product->iconNamePrefix());
    EXPECT_EQ(false, product->hasInfoPlist());
    EXPECT_EQ(false, product->hasInfoPlistStrings());
    EXPECT_EQ(false, product->isWrapper());
    EXPECT_EQ(false, product->isJava());
    EXPECT_EQ(true, product->supportsZeroLink());
    EXPECT_EQ(false, product->alwaysPerformSeparateStrip());
    EXPECT_EQ(true, product->wantsSimpleTargetEditing());
    EXPECT_EQ(false, product->wantsSimpleTargetEditingWithoutCapabilities());
    EXPECT_EQ(false, product->addWatchCompanionRequirement());
    EXPECT_EQ(false, product->runsOnProxy());
    EXPECT_EQ(false, product->disableSchemeAutocreation());
    EXPECT_EQ(false, product->validateEmbeddedBinaries());
    EXPECT_EQ(false, product->supportsOnDemandResources());
    EXPECT_EQ(true, product->canEmbedAddressSanitizerLibraries());
    EXPECT_EQ(true, product->canEmbedCompilerSanitizerLibraries());
    EXPECT_EQ(false, product->provisioningProfileRequired());
    EXPECT_EQ(true, product->provisioningProfileSupported());
    EXPECT_EQ("@executable_path/../Frameworks", product->runpathSearchPathForEmbeddedFrameworks());
    EXPECT_EQ(false, product->isEmbeddable());
    ASSERT_TRUE(product->buildPhaseInjectionsWhenEmbedding());
    // The list had two elements; the string was skipped and only the dictionary became an
    // injection.
    ASSERT_EQ(1u, product->buildPhaseInjectionsWhenEmbedding()->size());
    EXPECT_EQ("$(CONTENTS)", product->buildPhaseInjectionsWhenEmbedding()->at(0).dstPath()->raw());
    EXPECT_EQ("$(BUILT_PRODUCTS_DIR)", product->requiredBuiltProductsDir());
    EXPECT_EQ(std::vector<std::string>({ "Sources", "Frameworks" }), product->allowedBuildPhases());
    ASSERT_TRUE(product->allowedFileTypes());
    // Odd is left out since its value is not a list, but Frameworks stays with an empty list. An
    // empty list and a missing key therefore remain different.
    EXPECT_EQ(2u, product->allowedFileTypes()->size());
    EXPECT_EQ(std::vector<std::string>({ "sourcecode.c.c" }), product->allowedFileTypes()->at("Sources"));
    EXPECT_TRUE(product->allowedFileTypes()->at("Frameworks").empty());
    ASSERT_TRUE(product->buildPhaseFileRefAdditions());
    auto const &resources = product->buildPhaseFileRefAdditions()->at("Resources");
    ASSERT_EQ(1u, resources.size());
    EXPECT_EQ("$(SRCROOT)/x", resources[0].path()->raw());
    EXPECT_EQ("en", resources[0].regionVariantName());
    // An empty dictionary still becomes a file reference, one whose path is unset.
    ASSERT_EQ(1u, product->buildPhaseFileRefAdditions()->at("Empty").size());
    EXPECT_FALSE(product->buildPhaseFileRefAdditions()->at("Empty")[0].path());
    /* Info.plist keys are not build settings: a bracket stays in the key. */
    EXPECT_EQ(std::vector<std::string>({ "CFBundleName=$(PRODUCT_NAME)", "Key[a=b]=c" }), Settings(product->infoPlistAdditions()));
    // The same bracket in DefaultBuildSettings would have been split off into a condition; here it
    // must remain empty.
    EXPECT_TRUE(product->infoPlistAdditions()->settings()[1].condition().empty());
}

TEST(SpecProductType, RecordsAlwaysReportTheirKeys)
{
    std::string errors;
    // The stray keys are placed inside nested records, one in a list and one in a list within a
    // dictionary, to show that each such record checks its own keys.
    auto product = Read<ProductType>(R"--({ Type = ProductType; Identifier = p; Validation = { };
        BuildPhaseInjectionsWhenEmbedding = ( { Stray = 1; } );
        BuildPhaseFileRefAdditions = { Resources = ( { Path = p; Odd = 2; } ); }; })--", &errors);
    EXPECT_EQ(
        "warning: BuildPhaseInjection key \"Stray\" was not read\n"
        "warning: FileReference key \"Odd\" was not read\n",
        errors);
    // An empty Validation dictionary gives a record that is set while its fields are not.
    ASSERT_TRUE(product->validation());
    EXPECT_FALSE(product->validation()->validationToolSpec());
    EXPECT_FALSE(product->validation()->checks());
}

/* A key that gives nothing (absent, or of the wrong type) leaves what the
 * field already held: reading a second dictionary into the same objects
 * changes only the fields that dictionary gives. */
TEST(SpecProductType, ReadingAgainKeepsFieldsTheDictionaryLacks)
{
    // Sets four fields to start with. The second dictionary changes one, gives a wrong type for
    // another and does not mention the remaining two.
    auto product = Read<ProductType>(R"--({ Type = ProductType; Identifier = p; HasInfoPlist = YES; IsWrapper = NO;
        IsEmbeddable = YES; RunpathSearchPathForEmbeddedFrameworks = "@rpath"; })--");
    ASSERT_NE(nullptr, product);
    auto again = spectest::Dictionary("{ Type = ProductType; Identifier = p; IsWrapper = YES; IsEmbeddable = ( ); }");
    pbxspec::Context context;
    context.domain = "default";
    plist::Keys::Seen seen;
    // Calls parse directly on the existing object, because Read would create a new one with
    // nothing to keep.
    std::string errors = spectest::Stderr([&] { EXPECT_TRUE(product->parse(&context, again.get(), &seen, true)); });
    EXPECT_EQ("warning: ProductType key IsEmbeddable was type array; could not coerce to boolean\n", errors);
    EXPECT_EQ(true, product->hasInfoPlist());
    EXPECT_EQ(true, product->isWrapper());
    // The empty list cannot become a boolean, so a warning is printed and the YES from the first
    // reading stays. The field is not reset.
    EXPECT_EQ(true, product->isEmbeddable());
    EXPECT_EQ("@rpath", product->runpathSearchPathForEmbeddedFrameworks());

    pbxspec::PBX::BuildPhaseInjection injection;
    // The first dictionary lacks BuildPhase, and parse still returns true, so that key is not
    // required.
    EXPECT_TRUE(injection.parse(spectest::Dictionary(R"--({ RunOnlyForDeploymentPostprocessing = YES;
        NeedsRunpathSearchPathForFrameworks = YES; DstSubFolderSpec = 10; DstPath = "$(A)"; })--").get()));
    EXPECT_TRUE(injection.parse(spectest::Dictionary("{ BuildPhase = CopyFiles; }").get()));
    EXPECT_EQ("CopyFiles", injection.buildPhase());
    // Set by the first dictionary only, as are the three fields below; the second gave just
    // BuildPhase.
    EXPECT_EQ(true, injection.runOnlyForDeploymentPostprocessing());
    EXPECT_EQ(true, injection.needsRunpathSearchPathForFrameworks());
    EXPECT_EQ(10, injection.dstSubFolderSpec());
    ASSERT_TRUE(injection.dstPath());
    EXPECT_EQ("$(A)", injection.dstPath()->raw());
}

TEST(SpecProductType, Inherit)
{
    // The two dictionaries share most keys but give different values, so each check shows whether
    // the field was joined, replaced or filled in.
    auto base = Read<ProductType>(R"--({ Type = ProductType; Identifier = base; PackageTypes = ( one, two );
        Validation = { ValidationToolSpec = v; }; DefaultBuildProperties = { A = 0; }; IsWrapper = YES; HasInfoPlist = YES;
        AllowedFileTypes = { Sources = ( c ); }; BuildPhaseInjectionsWhenEmbedding = ( { Name = X; } ); InfoPlistAdditions = { K = base; }; })--");
    auto own = Read<ProductType>(R"--({ Type = ProductType; Identifier = own; PackageTypes = ( mine );
        Validation = { Checks = { A = a; }; }; DefaultBuildProperties = { A = 1; }; IsWrapper = NO;
        AllowedFileTypes = { Headers = ( h ); }; BuildPhaseInjectionsWhenEmbedding = ( { Name = Y; } ); })--");
    ASSERT_TRUE(own->inherit(Specification::shared_ptr(base)));
    // Package types are replaced, not joined, unlike the injections further down.
    EXPECT_EQ(std::vector<std::string>({ "mine" }), own->packageTypes());
    // The own Validation has checks but no tool, and the base's "v" is not merged into it.
    EXPECT_FALSE(own->validation()->validationToolSpec());
    EXPECT_EQ(std::vector<std::string>({ "A=0", "A=1" }), Settings(own->defaultBuildProperties()));
    EXPECT_EQ("1", own->defaultBuildProperties()->get("A", pbxsetting::Condition::Empty()).second.raw());
    EXPECT_EQ(false, own->isWrapper());
    EXPECT_EQ(true, own->hasInfoPlist());
    // Neither side gives this key, so it stays unset instead of turning into NO.
    EXPECT_FALSE(own->hasInfoPlistStrings());
    // The own dictionary of file types replaces the base's entirely: only Headers is left, and
    // Sources is not added.
    EXPECT_EQ(0u, own->allowedFileTypes()->count("Sources"));
    // Injections are joined, with the base's X before the own Y.
    ASSERT_EQ(2u, own->buildPhaseInjectionsWhenEmbedding()->size());
    EXPECT_EQ("X", own->buildPhaseInjectionsWhenEmbedding()->at(0).name());
    EXPECT_EQ("Y", own->buildPhaseInjectionsWhenEmbedding()->at(1).name());
    EXPECT_EQ(std::vector<std::string>({ "K=base" }), Settings(own->infoPlistAdditions()));

    auto bare = Read<ProductType>("{ Type = ProductType; Identifier = bare; }");
    ASSERT_TRUE(bare->inherit(base));
    EXPECT_EQ(std::vector<std::string>({ "one", "two" }), bare->packageTypes());
    // Without a record of its own, the product type takes over the base's, including the tool.
    EXPECT_EQ("v", bare->validation()->validationToolSpec());
    auto unsetBase = Read<ProductType>("{ Type = ProductType; Identifier = unset; }");
    auto neither = Read<ProductType>("{ Type = ProductType; Identifier = neither; }");
    ASSERT_TRUE(neither->inherit(unsetBase));
    // Joining two unset lists must leave the field unset rather than produce an empty list.
    EXPECT_FALSE(neither->buildPhaseInjectionsWhenEmbedding());
}
