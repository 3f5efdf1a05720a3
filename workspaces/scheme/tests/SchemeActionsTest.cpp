/*
 * Feeds small scheme documents to Scheme::Open and checks the model of actions that comes back.
 * The helpers build the XML: Load wraps a body in the Scheme element and opens it from an
 * in-memory file, while Reference and ScriptAction produce fragments to nest inside that body.
 * ExpectReference is the counterpart of Reference and expects the fixed values written there, so
 * the two must change together. The tests cover what is present, and also what absent attributes
 * and elements read as: false, an empty string, an empty list or a null pointer.
 */
#include <xcscheme/XC/Scheme.h>

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using namespace xcscheme::XC;

namespace {

// Returns null both when the file cannot be added and when Open rejects the document, so callers
// assert on the result before using it. The body is placed directly inside the Scheme element and
// must be made of whole elements.
std::shared_ptr<Scheme> Load(std::string const &body)
{
    // The filesystem is local and is gone once Load returns, so the tests rely on Open having read
    // all it needs from the file by then.
    libutil::MemoryFilesystem fs;
    std::string const text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Scheme LastUpgradeVersion = \"1300\" version = \"1.7\">\n" + body + "</Scheme>\n";
    if (!fs.addFile("/s/App.xcscheme", text)) {
        return nullptr;
    }
    return Scheme::Open(&fs, "App", "", "/s/App.xcscheme");
}

// Builds a reference from two varying parts. Reference("A1", "A") gives the blueprint identifier
// A1, the blueprint name A and the buildable name A.app. The arguments go into the XML unescaped,
// so they must not contain quotes, ampersands or angle brackets.
std::string Reference(std::string const &identifier, std::string const &name)
{
    return "<BuildableReference BuildableIdentifier = \"primary\" BlueprintIdentifier = \"" + identifier +
           "\" BuildableName = \"" + name + ".app\" BlueprintName = \"" + name +
           "\" ReferencedContainer = \"container:App.xcodeproj\"></BuildableReference>\n";
}

// Builds a shell script action whose content also carries an environment reference, ENV1 with the
// name Env. That nested reference lets a test check that ActionContent reads its child element as
// well as its attributes. Title and script are inserted unescaped.
std::string ScriptAction(std::string const &title, std::string const &script)
{
    return "<ExecutionAction ActionType = \"Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.ShellScriptAction\">\n"
           "<ActionContent title = \"" + title + "\" scriptText = \"" + script + "\">\n"
           "<EnvironmentBuildable>" + Reference("ENV1", "Env") + "</EnvironmentBuildable>\n"
           "</ActionContent>\n</ExecutionAction>\n";
}

// Takes the same identifier and name that were given to Reference. The container type and path are
// the two halves of container:App.xcodeproj, split at the colon.
void ExpectReference(std::shared_ptr<BuildableReference> const &reference, std::string const &identifier, std::string const &name)
{
    // A fatal assertion returns from this helper and not from the calling test, so the null check
    // protects the lines below while the caller carries on.
    ASSERT_NE(nullptr, reference);
    EXPECT_EQ(identifier, reference->blueprintIdentifier());
    EXPECT_EQ(name, reference->blueprintName());
    EXPECT_EQ("primary", reference->buildableIdentifier());
    EXPECT_EQ(name + ".app", reference->buildableName());
    EXPECT_EQ("container", reference->referencedContainerType());
    EXPECT_EQ("App.xcodeproj", reference->referencedContainer());
}

}

TEST(SchemeActions, BuildActionWithEntriesAndScripts)
{
    // The three entries differ in their flags on purpose: the first sets all five, the second sets
    // one to NO, and the third has no attributes. The pre-actions are two scripts and the
    // post-action is an e-mail, so both kinds of content pass through the same classes.
    auto scheme = Load(
        "<BuildAction parallelizeBuildables = \"NO\" buildImplicitDependencies = \"YES\" buildConfiguration = \"Debug\">\n"
        "<PreActions>\n" + ScriptAction("First", "echo one") + ScriptAction("Second", "echo two") + "</PreActions>\n"
        "<PostActions>\n"
        "<ExecutionAction ActionType = \"Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.SendEmailAction\">\n"
        "<ActionContent emailRecipient = \"a@b.c\" emailSubject = \"Done\" emailBody = \"Body\" attachLogToEmail = \"YES\"></ActionContent>\n"
        "</ExecutionAction>\n"
        "</PostActions>\n"
        "<BuildActionEntries>\n"
        "<BuildActionEntry buildForTesting = \"YES\" buildForRunning = \"YES\" buildForProfiling = \"NO\" buildForArchiving = \"YES\" buildForAnalyzing = \"NO\">\n" +
        Reference("A1", "A") + "</BuildActionEntry>\n"
        "<BuildActionEntry buildForRunning = \"NO\">\n" + Reference("B1", "B") + "</BuildActionEntry>\n"
        "<BuildActionEntry>\n" + Reference("C1", "C") + "</BuildActionEntry>\n"
        "</BuildActionEntries>\n"
        "</BuildAction>\n");
    ASSERT_NE(nullptr, scheme);
    // The upgrade version is compared as a number, while the version stays text, so 1.7 is matched
    // as written.
    EXPECT_EQ(1300, scheme->lastUpgradeVersion());
    EXPECT_EQ("1.7", scheme->version());
    auto build = scheme->buildAction();
    ASSERT_NE(nullptr, build);
    EXPECT_EQ("Debug", build->buildConfiguration());
    EXPECT_TRUE(build->buildImplicitDependencies());
    EXPECT_FALSE(build->parallelizeBuildables());

    // The size is asserted before indexing, and the order of the elements in the document is the
    // order of the list.
    ASSERT_EQ(2u, build->preActions().size());
    auto first = build->preActions()[0];
    EXPECT_EQ("Xcode.IDEStandardExecutionActionsCore.ExecutionActionType.ShellScriptAction", first->actionType());
    ASSERT_NE(nullptr, first->actionContent());
    EXPECT_EQ("First", first->actionContent()->title());
    EXPECT_EQ("echo one", first->actionContent()->scriptText());
    // A script action has no e-mail attributes; the e-mail accessors then give false and an empty
    // string instead of failing.
    EXPECT_FALSE(first->actionContent()->attachLogToEmail());
    EXPECT_EQ("", first->actionContent()->emailRecipient());
    ASSERT_NE(nullptr, first->actionContent()->environmentBuildable());
    EXPECT_EQ("Env", first->actionContent()->environmentBuildable()->blueprintName());
    ASSERT_NE(nullptr, build->preActions()[1]->actionContent());
    EXPECT_EQ("Second", build->preActions()[1]->actionContent()->title());

    ASSERT_EQ(1u, build->postActions().size());
    auto mail = build->postActions()[0]->actionContent();
    ASSERT_NE(nullptr, mail);
    EXPECT_EQ("a@b.c", mail->emailRecipient());
    EXPECT_EQ("Done", mail->emailSubject());
    EXPECT_EQ("Body", mail->emailBody());
    EXPECT_TRUE(mail->attachLogToEmail());
    // The mirror case: e-mail content has no EnvironmentBuildable element and no title, which read
    // as null and as an empty string.
    EXPECT_EQ(nullptr, mail->environmentBuildable());
    EXPECT_EQ("", mail->title());

    auto const &entries = build->buildActionEntries();
    // This must stay fatal. The loop below runs to entries.size() and indexes two arrays of three
    // items, so a fourth entry would read past their ends.
    ASSERT_EQ(3u, entries.size());
    // The fields are in alphabetical order, which is not the order of the attributes in the XML
    // above. The first entry has testing YES, running YES, profiling NO, archiving YES and
    // analyzing NO, and so becomes false, true, false, true, true here.
    struct Flags {
        bool analyzing, archiving, profiling, running, testing;
    };
    // The second and third rows are equal because an absent flag reads as false, just like an
    // explicit NO.
    Flags const flags[] = {
        {false, true, false, true, true},
        {false, false, false, false, false},
        {false, false, false, false, false},
    };
    char const *const names[] = {"A", "B", "C"};
    for (size_t i = 0; i < entries.size(); i++) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(flags[i].analyzing, entries[i]->buildForAnalyzing());
        EXPECT_EQ(flags[i].archiving, entries[i]->buildForArchiving());
        EXPECT_EQ(flags[i].profiling, entries[i]->buildForProfiling());
        EXPECT_EQ(flags[i].running, entries[i]->buildForRunning());
        EXPECT_EQ(flags[i].testing, entries[i]->buildForTesting());
        // The identifiers in the document are the names followed by 1, so A is expected with A1.
        ExpectReference(entries[i]->buildableReference(), std::string(names[i]) + "1", names[i]);
    }
}

TEST(SchemeActions, SingleEntriesAndShortActionNamesReadAsLists)
{
    // A lone BuildActionEntry or pre-action must still come back as a list of one. The pre-action
    // uses the element name ExecuteAction, which is accepted like the longer ExecutionAction used
    // by ScriptAction.
    auto scheme = Load(
        "<BuildAction>\n"
        "<PreActions><ExecuteAction ActionType = \"T\"></ExecuteAction></PreActions>\n"
        "<BuildActionEntries><BuildActionEntry buildForRunning = \"YES\">" + Reference("A1", "A") +
        "</BuildActionEntry></BuildActionEntries>\n"
        "</BuildAction>\n");
    ASSERT_NE(nullptr, scheme);
    auto build = scheme->buildAction();
    ASSERT_NE(nullptr, build);
    ASSERT_EQ(1u, build->buildActionEntries().size());
    EXPECT_TRUE(build->buildActionEntries()[0]->buildForRunning());
    ASSERT_EQ(1u, build->preActions().size());
    EXPECT_EQ("T", build->preActions()[0]->actionType());
    // The action has no ActionContent child. It is kept in the list with a null content, so code
    // walking the actions has to check for null.
    EXPECT_EQ(nullptr, build->preActions()[0]->actionContent());
    EXPECT_FALSE(build->buildImplicitDependencies());
}

TEST(SchemeActions, TestActionWithTestablesAndMacroExpansion)
{
    // The two testables differ in both respects under test: the first is not skipped but lists two
    // skipped tests, and the second is skipped as a whole and lists none.
    auto scheme = Load(
        "<TestAction buildConfiguration = \"Debug\" selectedDebuggerIdentifier = \"dbg\" selectedLauncherIdentifier = \"lnc\"\n"
        "  shouldUseLaunchSchemeArgsEnv = \"YES\" codeCoverageEnabled = \"YES\">\n"
        "<Testables>\n"
        "<TestableReference skipped = \"NO\">\n" + Reference("T1", "Tests") +
        "<SkippedTests><Test Identifier = \"Suite/testOne\"></Test><Test Identifier = \"Suite/testTwo\"></Test></SkippedTests>\n"
        "</TestableReference>\n"
        "<TestableReference skipped = \"YES\">\n" + Reference("T2", "More") + "</TestableReference>\n"
        "</Testables>\n"
        "<MacroExpansion>" + Reference("M1", "Macro") + "</MacroExpansion>\n"
        "</TestAction>\n");
    ASSERT_NE(nullptr, scheme);
    auto test = scheme->testAction();
    ASSERT_NE(nullptr, test);
    EXPECT_EQ("Debug", test->buildConfiguration());
    EXPECT_EQ("dbg", test->selectedDebuggerIdentifier());
    EXPECT_EQ("lnc", test->selectedLauncherIdentifier());
    EXPECT_TRUE(test->shouldUseLaunchSchemeArgsEnv());
    // The accessor gives the reference held inside the MacroExpansion element, with no wrapper
    // object in between.
    ExpectReference(test->macroExpansion(), "M1", "Macro");

    ASSERT_EQ(2u, test->testables().size());
    auto first = test->testables()[0];
    EXPECT_FALSE(first->skipped());
    ExpectReference(first->buildableReference(), "T1", "Tests");
    ASSERT_EQ(2u, first->skippedTests().size());
    EXPECT_EQ("Suite/testOne", first->skippedTests()[0]->identifier());
    EXPECT_EQ("Suite/testTwo", first->skippedTests()[1]->identifier());
    EXPECT_TRUE(test->testables()[1]->skipped());
    // A missing SkippedTests element reads as an empty list, and the skipped flag of the testable
    // does not depend on it.
    EXPECT_TRUE(test->testables()[1]->skippedTests().empty());
}

TEST(SchemeActions, MacroExpansionWithoutReferenceLeavesItEmpty)
{
    // Both wrapper elements are present but have no children. The test action must still load,
    // with a null macro expansion and no testables.
    auto scheme = Load("<TestAction><MacroExpansion></MacroExpansion><Testables></Testables></TestAction>\n");
    ASSERT_NE(nullptr, scheme);
    ASSERT_NE(nullptr, scheme->testAction());
    EXPECT_EQ(nullptr, scheme->testAction()->macroExpansion());
    EXPECT_TRUE(scheme->testAction()->testables().empty());
}

TEST(SchemeActions, LaunchActionWithEveryElement)
{
    // One argument and one option are disabled, and both must still be listed, with isEnabled
    // telling them apart. The values 42 and YES look like a number and a boolean, which tests that
    // they are kept as text where text is wanted.
    auto scheme = Load(
        "<LaunchAction buildConfiguration = \"Release\" selectedDebuggerIdentifier = \"dbg\" selectedLauncherIdentifier = \"lnc\"\n"
        "  launchStyle = \"1\" useCustomWorkingDirectory = \"YES\" ignoresPersistentStateOnLaunch = \"YES\"\n"
        "  debugDocumentVersioning = \"NO\" allowLocationSimulation = \"YES\" debugServiceExtension = \"internal\">\n"
        "<BuildableProductRunnable runnableDebuggingMode = \"0\">" + Reference("R1", "Runner") + "</BuildableProductRunnable>\n"
        "<LocationScenarioReference identifier = \"New York, NY, USA\" referenceType = \"1\"></LocationScenarioReference>\n"
        "<CommandLineArguments>\n"
        "<CommandLineArgument argument = \"-verbose\" isEnabled = \"YES\"></CommandLineArgument>\n"
        "<CommandLineArgument argument = \"42\" isEnabled = \"NO\"></CommandLineArgument>\n"
        "<CommandLineArgument argument = \"YES\"></CommandLineArgument>\n"
        "</CommandLineArguments>\n"
        "<AdditionalOptions>\n"
        "<AdditionalOption key = \"NSZombieEnabled\" value = \"YES\" isEnabled = \"YES\"></AdditionalOption>\n"
        "<AdditionalOption key = \"MallocStackLogging\" value = \"lite\" isEnabled = \"NO\"></AdditionalOption>\n"
        "</AdditionalOptions>\n"
        "</LaunchAction>\n");
    ASSERT_NE(nullptr, scheme);
    auto launch = scheme->launchAction();
    ASSERT_NE(nullptr, launch);
    EXPECT_EQ("Release", launch->buildConfiguration());
    EXPECT_EQ("dbg", launch->selectedDebuggerIdentifier());
    EXPECT_EQ("lnc", launch->selectedLauncherIdentifier());
    // The attribute is quoted text in the XML but is exposed as an integer, as is referenceType
    // below.
    EXPECT_EQ(1, launch->launchStyle());
    EXPECT_TRUE(launch->useCustomWorkingDirectory());
    EXPECT_TRUE(launch->ignoresPersistentStateOnLaunch());
    EXPECT_FALSE(launch->debugDocumentVersioning());
    EXPECT_TRUE(launch->allowLocationSimulation());
    // As with the macro expansion, the BuildableProductRunnable element is unwrapped and its inner
    // BuildableReference is what the accessor returns.
    ExpectReference(launch->buildableProductRunnable(), "R1", "Runner");

    ASSERT_NE(nullptr, launch->locationScenarioReference());
    EXPECT_EQ("New York, NY, USA", launch->locationScenarioReference()->identifier());
    EXPECT_EQ(1, launch->locationScenarioReference()->referenceType());

    ASSERT_EQ(3u, launch->commandLineArguments().size());
    EXPECT_EQ("-verbose", launch->commandLineArguments()[0]->argument());
    EXPECT_TRUE(launch->commandLineArguments()[0]->isEnabled());
    /* Digits and YES come back from the XML reader typed; they are still the argument text. */
    EXPECT_EQ("42", launch->commandLineArguments()[1]->argument());
    EXPECT_FALSE(launch->commandLineArguments()[1]->isEnabled());
    EXPECT_EQ("YES", launch->commandLineArguments()[2]->argument());

    ASSERT_EQ(2u, launch->additionalOptions().size());
    EXPECT_EQ("NSZombieEnabled", launch->additionalOptions()[0]->key());
    // The same word YES is read in two ways on one element: as the text of value, and as the
    // boolean true for isEnabled.
    EXPECT_EQ("YES", launch->additionalOptions()[0]->value());
    EXPECT_TRUE(launch->additionalOptions()[0]->isEnabled());
    EXPECT_EQ("MallocStackLogging", launch->additionalOptions()[1]->key());
    EXPECT_EQ("lite", launch->additionalOptions()[1]->value());
    EXPECT_FALSE(launch->additionalOptions()[1]->isEnabled());
}

TEST(SchemeActions, ProfileAnalyzeAndArchiveActions)
{
    // Three actions share one document, which shows that they are read independently. The
    // attributes unknownAttribute and customArchiveName are there to show that extra attributes do
    // not stop the scheme from loading.
    auto scheme = Load(
        "<ProfileAction buildConfiguration = \"Release\" shouldUseLaunchSchemeArgsEnv = \"YES\" savedToolIdentifier = \"Leaks\"\n"
        "  useCustomWorkingDirectory = \"NO\" debugDocumentVersioning = \"YES\">\n"
        "<BuildableProductRunnable>" + Reference("P1", "Prof") + "</BuildableProductRunnable>\n"
        "</ProfileAction>\n"
        "<AnalyzeAction buildConfiguration = \"Debug\" unknownAttribute = \"YES\">\n"
        "<PostActions>" + ScriptAction("Analyzed", "echo done") + "</PostActions>\n"
        "</AnalyzeAction>\n"
        "<ArchiveAction buildConfiguration = \"Release\" revealArchiveInOrganizer = \"YES\" customArchiveName = \"X\"></ArchiveAction>\n");
    ASSERT_NE(nullptr, scheme);

    auto profile = scheme->profileAction();
    ASSERT_NE(nullptr, profile);
    EXPECT_EQ("Release", profile->buildConfiguration());
    EXPECT_TRUE(profile->shouldUseLaunchSchemeArgsEnv());
    EXPECT_EQ("Leaks", profile->savedToolIdentifier());
    EXPECT_FALSE(profile->useCustomWorkingDirectory());
    EXPECT_TRUE(profile->debugDocumentVersioning());
    ExpectReference(profile->buildableProductRunnable(), "P1", "Prof");

    auto analyze = scheme->analyzeAction();
    ASSERT_NE(nullptr, analyze);
    EXPECT_EQ("Debug", analyze->buildConfiguration());
    ASSERT_EQ(1u, analyze->postActions().size());
    ASSERT_NE(nullptr, analyze->postActions()[0]->actionContent());
    // Pre- and post-actions are not special to the build action; the analyze action takes them in
    // the same form.
    EXPECT_EQ("echo done", analyze->postActions()[0]->actionContent()->scriptText());

    auto archive = scheme->archiveAction();
    ASSERT_NE(nullptr, archive);
    EXPECT_EQ("Release", archive->buildConfiguration());
    // The accessor is spelled differently from the revealArchiveInOrganizer attribute that sets it
    // here.
    EXPECT_TRUE(archive->revealArchiverInOrganize());
    // The document has no BuildAction element, so the accessor gives null and not an action with
    // default values.
    EXPECT_EQ(nullptr, scheme->buildAction());
}

TEST(SchemeActions, ArchiveRevealFlagSpellings)
{
    struct Case {
        char const *attributes;
        bool reveal;
    };
    // Both spellings of the attribute are understood, and revealArchiveInOrganizer takes
    // precedence when both occur. In the last case it says NO and the other says YES, and the
    // result is false, so the two are not simply combined with a logical or.
    Case const cases[] = {
        {"", false},
        {"revealArchiveInOrganizer = \"YES\"", true},
        {"revealArchiveInOrganizer = \"NO\"", false},
        {"revealArchiverInOrganize = \"YES\"", true},
        {"revealArchiveInOrganizer = \"NO\" revealArchiverInOrganize = \"YES\"", false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.attributes);
        auto scheme = Load(std::string("<ArchiveAction ") + c.attributes + "></ArchiveAction>\n");
        ASSERT_NE(nullptr, scheme);
        // An ArchiveAction without attributes or children still yields an action, as the first
        // case needs in order to check the default of false.
        ASSERT_NE(nullptr, scheme->archiveAction());
        EXPECT_EQ(c.reveal, scheme->archiveAction()->revealArchiverInOrganize());
    }
}
