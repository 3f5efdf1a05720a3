/*
 * Checks how a FileType is built from a property list dictionary and how it takes values from a
 * base. A dictionary, written as text or built and then edited in memory, goes through Read, which
 * parses it in the domain "default" and fails the test if anything is printed, unless the test
 * passes a string to collect the output. The tests then look at the optional fields, so that a key
 * that was absent can be told from one that was given. The last test parses several file types and
 * joins them with inherit.
 */
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/FileType.h>

#include "KindTestSupport.h"

using pbxspec::PBX::FileType;
using pbxspec::PBX::Specification;
using spectest::Read;

// Turns text into the byte vector that magicWord() holds, one byte for each character, without a
// terminator: "#!" becomes two bytes.
static std::vector<uint8_t> Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(SpecFileType, OnlyTypeAndIdentifier)
{
    auto fileType = Read<FileType>("{ Type = FileType; Identifier = file; }");
    ASSERT_NE(nullptr, fileType);
    // Each field is an optional, so these checks mean that the key left it unset, not that it
    // holds an empty list or NO.
    EXPECT_FALSE(fileType->extensions());
    EXPECT_FALSE(fileType->magicWord());
    EXPECT_FALSE(fileType->componentParts());
    EXPECT_FALSE(fileType->isFolder());
    EXPECT_FALSE(fileType->uti());
}

TEST(SpecFileType, ReadsEveryKey)
{
    // The text is left open, without its closing brace, so that the loop below can append the
    // flags to the same dictionary.
    std::string text = "{ Type = FileType; Identifier = sourcecode.c.c; MIMETypes = ( text/x-c ); UTI = public.c-source;"
        " Extensions = ( C, c ); TypeCodes = ( TEXT ); FilenamePatterns = ( \"*.c\" ); MagicWord = ( \"#!\" );"
        " Language = c; ComputerLanguage = c; GccDialectName = c; Prefix = ( lib ); Permissions = read;"
        " BuildPhaseInjectionsWhenEmbedding = ( { BuildPhase = CopyFiles; } ); ExtraPropertyNames = ( p );"
        " ComponentParts = { Headers = ( a, b, c ); }; PlistStructureDefinition = s; FallbackAutoroutingBuildPhase = Sources;";
    // The order here must match the order of the getters in `values` further down, because the two
    // lists are compared by index. A new flag has to be added at the same position in both.
    std::vector<std::string> flags = { "AppliesToBuildRules", "IsTextFile", "IsBuildPropertiesFile", "IsSourceCode", "IsSwiftSourceCode",
        "IsPreprocessed", "IsTransparent", "IsDocumentation", "IsEmbeddable", "IsExecutable", "IsExecutableWithGUI", "IsApplication",
        "IsBundle", "IsLibrary", "IsDynamicLibrary", "IsStaticLibrary", "IsFolder", "IsWrapperFolder", "IsScannedForIncludes",
        "IsFrameworkWrapper", "IsStaticFrameworkWrapper", "IsProjectWrapper", "IsTargetWrapper", "IncludeInIndex",
        "CanSetIncludeInIndex", "RequiresHardTabs", "ContainsNativeCode", "ChangesCauseDependencyGraphInvalidation",
        "CodeSignOnCopy", "RemoveHeadersOnCopy", "ValidateOnCopy" };
    for (std::string const &flag : flags) {
        text += " " + flag + " = YES;";
    }
    text += " }";
    // No error string is passed, so Read also proves that not one of these keys is reported as
    // unread.
    auto fileType = Read<FileType>(text);
    ASSERT_NE(nullptr, fileType);
    EXPECT_EQ(std::vector<std::string>({ "text/x-c" }), fileType->mimeTypes());
    EXPECT_EQ("public.c-source", fileType->uti());
    EXPECT_EQ(std::vector<std::string>({ "C", "c" }), fileType->extensions());
    EXPECT_EQ(std::vector<std::string>({ "TEXT" }), fileType->typeCodes());
    EXPECT_EQ(std::vector<std::string>({ "*.c" }), fileType->filenamePatterns());
    EXPECT_EQ(std::vector<std::vector<uint8_t>>({ Bytes("#!") }), fileType->magicWord());
    EXPECT_EQ("c", fileType->language());
    EXPECT_EQ("c", fileType->computerLanguage());
    EXPECT_EQ("c", fileType->gccDialectName());
    EXPECT_EQ(std::vector<std::string>({ "lib" }), fileType->prefix());
    EXPECT_EQ("read", fileType->permissions());
    // An ASSERT is needed here, since the next line dereferences the optional and has to be
    // skipped when it is unset.
    ASSERT_TRUE(fileType->buildPhaseInjectionsWhenEmbedding());
    EXPECT_EQ("CopyFiles", fileType->buildPhaseInjectionsWhenEmbedding()->at(0).buildPhase());
    EXPECT_EQ(std::vector<std::string>({ "p" }), fileType->extraPropertyNames());
    ASSERT_TRUE(fileType->componentParts());
    EXPECT_EQ("Headers", fileType->componentParts()->at(0).name());
    EXPECT_EQ("s", fileType->plistStructureDefinition());
    EXPECT_EQ("Sources", fileType->fallbackAutoroutingBuildPhase());
    std::vector<ext::optional<bool>> values = { fileType->appliesToBuildRules(), fileType->isTextFile(), fileType->isBuildPropertiesFile(),
        fileType->isSourceCode(), fileType->isSwiftSourceCode(), fileType->isPreprocessed(), fileType->isTransparent(),
        fileType->isDocumentation(), fileType->isEmbeddable(), fileType->isExecutable(), fileType->isExecutableWithGUI(),
        fileType->isApplication(), fileType->isBundle(), fileType->isLibrary(), fileType->isDynamicLibrary(), fileType->isStaticLibrary(),
        fileType->isFolder(), fileType->isWrapperFolder(), fileType->isScannedForIncludes(), fileType->isFrameworkWrapper(),
        fileType->isStaticFrameworkWrapper(), fileType->isProjectWrapper(), fileType->isTargetWrapper(), fileType->includeInIndex(),
        fileType->canSetIncludeInIndex(), fileType->requiresHardTabs(), fileType->containsNativeCode(),
        fileType->changesCauseDependencyGraphInvalidation(), fileType->codeSignOnCopy(), fileType->removeHeadersOnCopy(),
        fileType->validateOnCopy() };
    // Entry i of both lists belongs to one key, for instance index 1 is IsTextFile and
    // isTextFile(). The key's name is printed on failure because the values alone would all look
    // the same.
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(true, values[i]) << flags[i];
    }
}

TEST(SpecFileType, MagicWordsAreRawBytes)
{
    // Parsing the text only provides the list; its single string is replaced below, before the
    // file type is read.
    auto dictionary = spectest::Dictionary("{ Type = FileType; Identifier = bin; MagicWord = ( \"\\xfe\\xed\" ); }");
    // The typed lookup hands back a const pointer, so the const is cast away to edit the list
    // inside the dictionary this test owns.
    auto *words = const_cast<plist::Array *>(dictionary->value<plist::Array>("MagicWord"));
    // The length of 4 is given explicitly because a string built from the bare literal would stop
    // at the zero byte and hold just "ab".
    words->set(0, plist::String::New(std::string("ab\0d", 4)));
    words->append(plist::Data::New({ 0xca, 0xfe }));
    words->append(plist::Integer::New(7));
    auto fileType = Read<FileType>(dictionary.get());
    ASSERT_TRUE(fileType->magicWord());
    // Three elements went in and two come out: the string and the data are kept as bytes, while
    // the integer 7 is skipped without a message.
    ASSERT_EQ(2u, fileType->magicWord()->size());
    EXPECT_EQ(std::vector<uint8_t>({ 'a', 'b', 0, 'd' }), fileType->magicWord()->at(0));
    EXPECT_EQ(std::vector<uint8_t>({ 0xca, 0xfe }), fileType->magicWord()->at(1));
}

TEST(SpecFileType, ComponentParts)
{
    auto dictionary = spectest::Dictionary(R"--({ Type = FileType; Identifier = wrapper; ComponentParts = {
        three = ( a, b, c ); list = ( a, b, ( x, { }, y ) ); text = t; empty = ( ); number = ( a, b ); }; })--");
    auto *parts = const_cast<plist::Dictionary *>(dictionary->value<plist::Dictionary>("ComponentParts"));
    // The list for "number" is rebuilt in code so that its first element is an integer object
    // rather than a string.
    auto number = plist::Array::New();
    number->append(plist::Integer::New(1));
    number->append(plist::String::New("second"));
    number->append(plist::String::New("third"));
    parts->set("number", std::move(number));

    auto fileType = Read<FileType>(dictionary.get());
    ASSERT_TRUE(fileType->componentParts());
    auto const &list = *fileType->componentParts();
    // Five keys give four parts: "text" holds a string instead of a list and is dropped silently.
    // The others keep their dictionary order, which the indexes below rely on.
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ("three", list[0].name());
    EXPECT_EQ("a", list[0].first());
    EXPECT_EQ("b", list[0].second());
    EXPECT_EQ("c", list[0].third());
    // The third element fills either third() or thirdList(), depending on whether it is a string
    // or a list, and the other one stays unset.
    EXPECT_FALSE(list[0].thirdList());
    EXPECT_EQ("list", list[1].name());
    // The empty dictionary between x and y is skipped, so the inner list closes up to two strings.
    EXPECT_EQ(std::vector<std::string>({ "x", "y" }), list[1].thirdList());
    EXPECT_FALSE(list[1].third());
    // An empty list still produces a part that has its name, with its positions unset.
    EXPECT_EQ("empty", list[2].name());
    EXPECT_FALSE(list[2].first());
    EXPECT_FALSE(list[2].second());
    EXPECT_EQ("number", list[3].name());
    // An element of the wrong type leaves just its own position unset. The later ones do not move
    // up, so "second" is still second().
    EXPECT_FALSE(list[3].first());
    EXPECT_EQ("second", list[3].second());
    EXPECT_EQ("third", list[3].third());
}

TEST(SpecFileType, InjectionsReportTheirOwnKeys)
{
    std::string errors;
    auto fileType = Read<FileType>(R"--({ Type = FileType; Identifier = f; BuildPhaseInjectionsWhenEmbedding = (
        { BuildPhase = CopyFiles; Name = "Embed"; RunOnlyForDeploymentPostprocessing = NO;
          NeedsRunpathSearchPathForFrameworks = YES; DstSubFolderSpec = 10; DstPath = "$(FRAMEWORKS)"; },
        text,
        { BuildPhase = Other; Stray = 1; },
    ); })--", &errors);
    // The comparison is exact, so it also shows that the bare string `text` in the list is passed
    // over without a message and that every key of the first injection is known.
    EXPECT_EQ("warning: BuildPhaseInjection key \"Stray\" was not read\n", errors);
    ASSERT_TRUE(fileType->buildPhaseInjectionsWhenEmbedding());
    auto const &injections = *fileType->buildPhaseInjectionsWhenEmbedding();
    // The string between the two dictionaries leaves no gap: the injection for Other is at index
    // 1.
    ASSERT_EQ(2u, injections.size());
    EXPECT_EQ("Embed", injections[0].name());
    EXPECT_EQ(false, injections[0].runOnlyForDeploymentPostprocessing());
    EXPECT_EQ(true, injections[0].needsRunpathSearchPathForFrameworks());
    EXPECT_EQ(10, injections[0].dstSubFolderSpec());
    EXPECT_EQ("$(FRAMEWORKS)", injections[0].dstPath()->raw());
    EXPECT_EQ("Other", injections[1].buildPhase());
}

TEST(SpecFileType, InheritTakesListsButNeverExtensions)
{
    auto base = Read<FileType>(R"--({ Type = FileType; Identifier = text; Extensions = ( txt ); FilenamePatterns = ( "*.txt" );
        Prefix = ( a ); MagicWord = ( "M" ); UTI = public.text; IsTextFile = YES; IsSourceCode = YES;
        ComponentParts = { p = ( a ); }; })--");
    auto derived = Read<FileType>(R"--({ Type = FileType; Identifier = text.derived; BasedOn = text; FilenamePatterns = ( "*.d" );
        UTI = own; IsSourceCode = NO; })--");
    // From here on `derived` holds the merged values, so all the checks below describe the state
    // after inheriting.
    ASSERT_TRUE(derived->inherit(Specification::shared_ptr(base)));
    EXPECT_FALSE(derived->extensions());
    // Lists are joined with the base's entries first and the own entries after them.
    EXPECT_EQ(std::vector<std::string>({ "*.txt", "*.d" }), derived->filenamePatterns());
    EXPECT_EQ(std::vector<std::string>({ "a" }), derived->prefix());
    EXPECT_EQ(1u, derived->magicWord()->size());
    EXPECT_EQ(1u, derived->componentParts()->size());
    // Single values are not joined: an own value stays, and the base's is taken where there is
    // none, as with isTextFile below. An own NO counts as a value, so isSourceCode stays false
    // although the base says YES.
    EXPECT_EQ("own", derived->uti());
    EXPECT_EQ(true, derived->isTextFile());
    EXPECT_EQ(false, derived->isSourceCode());

    auto ownExtensions = Read<FileType>("{ Type = FileType; Identifier = x; Extensions = ( x ); }");
    ASSERT_TRUE(ownExtensions->inherit(base));
    EXPECT_EQ(std::vector<std::string>({ "x" }), ownExtensions->extensions());

    auto compiler = Read<pbxspec::PBX::Compiler>("{ Type = Compiler; Identifier = c; }");
    auto plain = Read<FileType>("{ Type = FileType; Identifier = plain; }");
    // A base of another kind is refused: inherit returns false and base() stays null.
    EXPECT_FALSE(plain->inherit(Specification::shared_ptr(compiler)));
    EXPECT_EQ(nullptr, plain->base());
}
