/*
 * Plans the compile command line of every source file of one large target:
 * the tool environment, the options and the command-line template, and the
 * invocation made of them, as the C-family compiler does per file. The
 * compiler specification is generated with as many options, of the same
 * kinds, as a real C compiler's (about 350: flags, enumerations, lists with
 * templates, conditions on other settings, options for some file types or
 * architectures, and a few that name the file being compiled). The target's
 * settings are twenty levels like a real target's stack. Times are processor
 * time, the best of the rounds.
 *
 * usage: bench_tool [FILES] [ROUNDS] [shared]
 */

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <pbxspec/Manager.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Writes the specification as property-list text with `count` numbered options and three fixed
// ones after them. The number goes into the setting name and, for nearly every kind, into the
// arguments, so an argument on the planned command line can be traced to its option.
std::string
Specification(int count)
{
    std::string options;
    // Holds one entry at a time. snprintf cuts longer text off at 511 characters, and a cut entry
    // would lose its closing brace and spoil the whole list, so a longer format needs a larger
    // buffer.
    char buffer[512];
    for (int n = 0; n < count; n++) {
        // The last digit picks the kind, so each run of ten has three flags and one of each of
        // seven other kinds. With 350 that makes 105 flags and 35 of every other kind.
        switch (n % 10) {
            case 0: case 1: case 2:
                // A flag is on by default when its number divides by four: 0 and 12 start as YES,
                // 1 and 2 as NO. Both states yield an argument, since there is a flag for false as
                // well.
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_FLAG_%d; Type = Boolean; DefaultValue = %s; CommandLineFlag = \"-fflag-%d\"; CommandLineFlagIfFalse = \"-fno-flag-%d\"; },\n", n, n % 4 ? "NO" : "YES", n, n);
                break;
            case 3:
                // Covers three shapes of enumeration: `normal` adds nothing, `fast` adds two
                // arguments, and a value not listed falls to the otherwise case, so `other` gives
                // -fenum-other.
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_ENUM_%d; Type = Enumeration; DefaultValue = normal; CommandLineArgs = { normal = (); fast = ( \"-O3\", \"-fenum-%d\" ); \"<<otherwise>>\" = ( \"-fenum-$(value)\" ); }; },\n", n, n);
                break;
            case 4:
                // The default refers to another setting that is itself a list. With the value from
                // TargetSettings it holds two elements, DEBUG=1 and NAME=Big.
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_LIST_%d; Type = StringList; DefaultValue = \"$(BENCH_LIST_BASE)\"; CommandLineArgs = ( \"-D$(value)\" ); },\n", n);
                break;
            case 5:
                // TargetSettings sets BENCH_MODE to debug, so the condition holds. Another mode
                // there would drop these options from the command and change what is measured.
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_WARN_%d; Type = Enumeration; DefaultValue = YES; Condition = \"$(BENCH_MODE) == debug\"; CommandLineArgs = { YES = ( \"-Wwarn-%d\" ); YES_ERROR = ( \"-Werror=warn-%d\" ); NO = ( \"-Wno-warn-%d\" ); }; },\n", n, n, n, n);
                break;
            case 6:
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_STRING_%d; Type = String; DefaultValue = \"$(PRODUCT_NAME)-%d\"; CommandLineFlag = \"-string-%d\"; },\n", n, n, n);
                break;
            case 7:
                // The inputs made in main are plain C, so these Objective-C options have to be
                // considered for each file but add nothing to its command.
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_TYPED_%d; Type = Boolean; DefaultValue = YES; FileTypes = ( sourcecode.c.objc ); CommandLineFlag = \"-fobjc-%d\"; },\n", n, n);
                break;
            case 8:
                // TargetSettings sets arch to x86_64, which is in this list, so these options do
                // apply.
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_ARCH_%d; Type = Boolean; DefaultValue = YES; Architectures = ( x86_64, arm64 ); CommandLineFlag = \"-march-%d\"; },\n", n, n);
                break;
            default:
                // Two paths in one value, both needing expansion: option 9 becomes
                // /build/Debug/include and /src/Big/include9.
                snprintf(buffer, sizeof(buffer), "{ Name = BENCH_PATH_%d; Type = PathList; DefaultValue = \"$(BUILT_PRODUCTS_DIR)/include $(SRCROOT)/include%d\"; CommandLinePrefixFlag = \"-I\"; },\n", n, n);
                break;
        }
        options += buffer;
    }
    /* The options that name the file being compiled. */
    options += "{ Name = BENCH_DIAGNOSTICS; Type = Boolean; DefaultValue = YES; CommandLineArgs = { YES = ( \"--serialize-diagnostics\", \"$(OutputDir)/$(InputFileBase).dia\" ); }; },\n";
    // DependencyInfoFile is not a build setting of the target; it is the property given in the
    // tool's own dictionary below, which in turn depends on the input's base name.
    options += "{ Name = BENCH_DEPENDENCIES; Type = Boolean; DefaultValue = YES; CommandLineArgs = { YES = ( \"-MMD\", \"-MT\", \"dependencies\", \"-MF\", \"$(DependencyInfoFile)\" ); }; },\n";
    options += "{ Name = BENCH_MODULE; Type = String; DefaultValue = \"$(InputFileBase)_module\"; CommandLinePrefixFlag = \"-fmodule-name=\"; },\n";

    // The outer parentheses make an array with one specification in it. The identifier must match
    // the one main looks up. The compiler path expands to a place under /toolchain that need not
    // exist, because commands are planned here and not run.
    return "( { Type = Compiler; Identifier = com.zendrel.bench.cc; Name = \"Bench C\"; ExecPath = \"$(DT_TOOLCHAIN_DIR)/usr/bin/clang\";\n"
        "CommandLine = \"[exec-path] -x c [options] -c [input] -o [output]\";\n"
        "RuleName = \"CompileC $(OutputPath) $(InputPath) $(variant) $(arch)\";\n"
        "DependencyInfoFile = \"$(OutputDir)/$(InputFileBase).d\";\n"
        "EnvironmentVariables = { LANG = \"en_US.US-ASCII\"; };\n"
        "Options = (\n" + options + "); } )\n";
}

// Builds the stack from back to front: the core build system's defaults, then levels 0 to 19, then
// the fixed paths and names. Each insertFront goes before what is already there, so level 19 ends
// up ahead of level 0.
pbxsetting::Environment
TargetSettings(pbxspec::PBX::BuildSystem::shared_ptr const &core)
{
    pbxsetting::Environment environment;
    environment.insertBack(core->defaultSettings(), true);
    for (int level = 0; level < 20; level++) {
        std::vector<pbxsetting::Setting> settings;
        for (int n = 0; n < 60; n++) {
            settings.push_back(pbxsetting::Setting::Parse("LEVEL_" + std::to_string(level) + "_SETTING_" + std::to_string(n), "$(SRCROOT)/value" + std::to_string(n)));
        }
        /* Every fifth level sets some of the compiler's options. */
        if (level % 5 == 0) {
            // Steps of seven reach every group of ten from the starting level up, some of them
            // twice. Rounding down gives names the specification defines: n = 24 sets
            // BENCH_FLAG_20 and BENCH_ENUM_23. The limit of 350 goes with the option count main
            // passes to Specification.
            for (int n = level; n < 350; n += 7) {
                settings.push_back(pbxsetting::Setting::Parse("BENCH_FLAG_" + std::to_string(n - n % 10), "YES"));
                settings.push_back(pbxsetting::Setting::Parse("BENCH_ENUM_" + std::to_string(n - n % 10 + 3), level == 0 ? "fast" : "other"));
            }
        }
        environment.insertFront(pbxsetting::Level(settings), false);
    }
    // These are the settings the option defaults and the tool's paths refer to. They go in last so
    // that they stand in front of all the generated levels.
    environment.insertFront(pbxsetting::Level({
        pbxsetting::Setting::Parse("SRCROOT", "/src/Big"),
        pbxsetting::Setting::Parse("PRODUCT_NAME", "Big"),
        pbxsetting::Setting::Parse("BUILT_PRODUCTS_DIR", "/build/Debug"),
        pbxsetting::Setting::Parse("DT_TOOLCHAIN_DIR", "/toolchain"),
        pbxsetting::Setting::Parse("BENCH_LIST_BASE", "DEBUG=1 NAME=$(PRODUCT_NAME)"),
        pbxsetting::Setting::Parse("BENCH_MODE", "debug"),
        pbxsetting::Setting::Parse("variant", "normal"),
        pbxsetting::Setting::Parse("arch", "x86_64"),
        pbxsetting::Setting::Parse("OBJECT_FILE_DIR_normal", "/build/Big.build/Objects-normal"),
    }), false);
    return environment;
}

/* Processor time, so that other work on a busy machine does not count. */
double
CpuSeconds()
{
    // The value counts from an arbitrary point for a caller, so only the difference of two calls
    // is of use. Whole seconds and nanoseconds are joined: 2 s and 500000000 ns give 2.5.
    struct timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Plans one file's command. `shared` only chooses how the options are worked out; everything
// before and after is the same for both ways, so their results can be compared and their times
// differ by that step alone. The compiler must have options and environment variables, as the
// generated one does.
pbxbuild::Tool::Invocation
Plan(pbxspec::PBX::Tool::shared_ptr const &compiler, pbxsetting::Environment const &settings, pbxbuild::Tool::Input const &input, std::string const &output, std::string const &workingDirectory, bool shared)
{
    using namespace pbxbuild::Tool;
    // The input and output go into the tool environment, which is what lets options such as
    // BENCH_MODULE have a different value for each file.
    Environment environment = Environment::Create(compiler, settings, workingDirectory, { input }, { output });
    // Without sharing, this is an empty result that the block below replaces.
    OptionsResult options = shared ? OptionsResult::Create(environment, workingDirectory, input.fileType) : OptionsResult({}, {}, {});
    if (!shared) {
        /* The plain walk, with the tool's variables added as the shared one does. */
        OptionsResult walk = OptionsResult::Create(environment.toolEnvironment(), workingDirectory, *compiler->options(), input.fileType, {});
        auto variables = walk.environment();
        // emplace keeps a variable that an option has already set, so the tool's own variables
        // only fill gaps. PATH and DEVELOPER_DIR below are assigned instead and replace any
        // earlier value.
        for (auto const &variable : *compiler->environmentVariables()) {
            variables.emplace(variable.first, environment.toolEnvironment().expand(variable.second));
        }
        variables["PATH"] = environment.toolEnvironment().resolve("PATH");
        variables["DEVELOPER_DIR"] = environment.toolEnvironment().resolve("DEVELOPER_DIR");
        options = OptionsResult(walk.arguments(), variables, walk.linkerArgs());
    }
    Invocation invocation;
    // The environment has to be copied out before the next line moves `options` away.
    invocation.environment = options.environment();
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(environment, std::move(options), std::string(), {});
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    // The executable is read before this first rvalue call. logMessage is still taken from the
    // same object further down, so each of these calls may give up only its own part.
    invocation.arguments = std::move(expansions).arguments();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = environment.inputs(workingDirectory);
    invocation.outputs = environment.outputs(workingDirectory);
    invocation.logMessage = std::move(expansions).logMessage();
    return invocation;
}

}

int
main(int argc, char **argv)
{
    int files = argc > 1 ? atoi(argv[1]) : 2000;
    int rounds = argc > 2 ? atoi(argv[2]) : 3;

    libutil::DefaultFilesystem filesystem;
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char folder[] = "/tmp/zendrel-bench-tool-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        fprintf(stderr, "error: cannot create a temporary folder\n");
        return 1;
    }
    std::string root = folder;
    std::string specifications = root + "/Library/Xcode/Specifications";
    std::string text = Specification(350);
    if (!filesystem.createDirectory(specifications, true) || !filesystem.write(std::vector<uint8_t>(text.begin(), text.end()), specifications + "/Bench.xcspec")) {
        fprintf(stderr, "error: cannot write the generated specification\n");
        return 1;
    }

    auto manager = pbxspec::Manager::Create();
    manager->registerDomains(&filesystem, pbxspec::Manager::DefaultDomains(std::string(ZENDREL_FIXTURES_DIR) + "/developer"));
    manager->registerDomains(&filesystem, { { "bench", specifications } });
    // The folder is removed as soon as both registrations are done, so nothing after this point
    // may read the specification file again. Doing it before the lookups also means their failure
    // leaves no folder behind.
    filesystem.removeDirectory(root, true);

    auto compiler = manager->compiler("com.zendrel.bench.cc", { "bench" });
    auto core = manager->buildSystem("com.apple.build-system.core", { "default" });
    auto fileType = manager->fileType("sourcecode.c.c", { "default" });
    // The registrations are not checked themselves; a specification that did not load shows up
    // here as a missing entry.
    if (compiler == nullptr || core == nullptr || fileType == nullptr) {
        fprintf(stderr, "error: the generated compiler or the fixture catalogue did not load\n");
        return 1;
    }
    pbxsetting::Environment settings = TargetSettings(core);

    std::vector<pbxbuild::Tool::Input> inputs;
    std::vector<std::string> outputs;
    // The two lists are paired by index. File 41 is Sources/Group1/File41.c; its object goes into
    // one folder with all the others, where the number keeps the names apart.
    for (int n = 0; n < files; n++) {
        inputs.emplace_back("Sources/Group" + std::to_string(n % 40) + "/File" + std::to_string(n) + ".c", fileType);
        outputs.push_back("/build/Big.build/Objects-normal/x86_64/File" + std::to_string(n) + ".o");
    }

    /* Shared work must not change a single argument. */
    for (int n = 0; n < files && !getenv("NOVERIFY"); n += std::max(1, files / 20)) {
        auto shared = Plan(compiler, settings, inputs[n], outputs[n], "/src/Big", true);
        auto fresh = Plan(compiler, settings, inputs[n], outputs[n], "/src/Big", false);
        if (shared.arguments != fresh.arguments || shared.environment != fresh.environment || shared.logMessage != fresh.logMessage) {
            fprintf(stderr, "error: shared option work changed the command of %s\n", inputs[n].path.c_str());
            return 1;
        }
    }

    printf("%zu options, %d files\n", compiler->options()->size(), files);
    // The arguments are positional, so `shared` is seen only after FILES and ROUNDS.
    bool onlyShared = argc > 3 && std::string(argv[3]) == "shared";
    for (bool shared : { false, true }) {
        if (onlyShared && !shared) {
            continue;
        }
        double best = 0;
        size_t arguments = 0;
        for (int round = 0; round < rounds; round++) {
            double start = CpuSeconds();
            for (int n = 0; n < files; n++) {
                arguments += Plan(compiler, settings, inputs[n], outputs[n], "/src/Big", shared).arguments.size();
            }
            double seconds = CpuSeconds() - start;
            // The first round is taken whatever its time; otherwise the starting 0 would win over
            // every real measurement.
            best = (round == 0 || seconds < best) ? seconds : best;
        }
        // The arguments were summed over all rounds, so both divisions are needed to get the
        // whole-number average per file. A best round of 0.05 s for 2000 files prints as 50.0 ms
        // and 25.00 us/file.
        printf("%-28s %8.1f ms  %6.2f us/file  (%zu arguments)\n", shared ? "plan, shared option work" : "plan, fresh option walk", best * 1e3, best * 1e6 / files, arguments / rounds / files);
    }
    return 0;
}
