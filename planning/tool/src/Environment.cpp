/*
 * The settings of one tool run. Each step's settings go in front of the
 * ones before it, so the first input's and first output's names win over
 * every setting of the target. The tool's option defaults are the same for
 * every run and are made into a level once per tool, and the resource
 * folders once per tool and caller's settings.
 */

#include <pbxbuild/Tool/Environment.h>

#include <libutil/FSUtil.h>
#include <pbxspec/PBX/Compiler.h>

#include "LevelIdentity.h"

#include <unordered_map>

using pbxbuild::Tool::Environment;
using pbxsetting::Setting;
using pbxsetting::Value;
using libutil::FSUtil;

namespace {

/* An unconditional setting of literal text, built in place. */
Setting
Literal(char const *name, std::string const &value)
{
    return Setting(name, pbxsetting::Condition(), Value::String(value));
}

Setting
Parsed(char const *name, Value const &value)
{
    return Setting(name, pbxsetting::Condition(), value);
}

/* A setting of fixed setting text: parsed once, copied for every run. Only
 * a fixed handful of names come here, each a literal of its own. */
Setting const &
Template(char const *name, char const *text)
{
    static std::unordered_map<char const *, Setting> settings;
    auto it = settings.find(name);
    if (it == settings.end()) {
        it = settings.emplace(name, Setting::Parse(name, text)).first;
    }
    return it->second;
}

void
AddOutputSettings(std::vector<Setting> *settings, std::string const &path)
{
    settings->push_back(Literal("Output", path));
    settings->push_back(Literal("OutputPath", path));
    settings->push_back(Literal("OutputFile", path));
    settings->push_back(Template("OutputDir", "$(OutputFile:dir)"));
    settings->push_back(Template("OutputFileName", "$(OutputFile:file)"));
    settings->push_back(Template("OutputFileBase", "$(OutputFile:base)"));
}

pbxsetting::Level
OutputLevel(std::string const &path)
{
    std::vector<Setting> settings;
    settings.reserve(6);
    AddOutputSettings(&settings, path);
    return pbxsetting::Level(std::move(settings));
}

bool
IsPlainRelative(std::string const &path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        size_t length = end - start;
        if (length == 0 || (length == 1 && path[start] == '.') || (length == 2 && path.compare(start, 2, "..") == 0)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

/* The path relative to the folder, as resolving it against the folder and
 * taking it relative again gives it; a plain relative path (no ".", "..",
 * doubled or trailing separator) below an absolute folder is that already. */
std::string
RelativePath(std::string const &path, std::string const &workingDirectory)
{
    if (IsPlainRelative(path) && FSUtil::IsAbsolutePath(workingDirectory)) {
        return path;
    }
    return FSUtil::GetRelativePath(FSUtil::ResolveRelativePath(path, workingDirectory), workingDirectory);
}

std::vector<std::string>
Absolute(std::vector<std::string> const &paths, std::string const &workingDirectory)
{
    std::vector<std::string> result;
    result.reserve(paths.size());
    for (std::string const &path : paths) {
        result.push_back(FSUtil::ResolveRelativePath(path, workingDirectory));
    }
    return result;
}

}

Environment::
Environment(
    pbxspec::PBX::Tool::shared_ptr const &tool,
    pbxsetting::Environment const &toolEnvironment,
    std::vector<std::string> const &inputs,
    std::vector<std::string> const &outputs) :
    _tool           (tool),
    _toolEnvironment(toolEnvironment),
    _inputs         (inputs),
    _outputs        (outputs),
    _runLevels      (0)
{
}

std::vector<std::string> Environment::
inputs(std::string const &workingDirectory) const
{
    return Absolute(_inputs, workingDirectory);
}

std::vector<std::string> Environment::
outputs(std::string const &workingDirectory) const
{
    return Absolute(_outputs, workingDirectory);
}

std::vector<std::string> const &Environment::
RunSettingNames()
{
    static std::vector<std::string> const names = {
        "DerivedFilesDir", "ObjectsDir", "ProductResourcesDir", "TempResourcesDir",
        "DependencyInfoFile",
        "Input", "InputPath", "InputFile", "InputFileName", "InputFileBase", "InputFileSuffix",
        "InputFileRelativePath", "InputFileBaseUniquefier", "InputFileTextEncoding",
        "Output", "OutputPath", "OutputFile", "OutputDir", "OutputFileName", "OutputFileBase",
    };
    return names;
}

std::vector<Setting> Environment::
RunSettingTemplates(pbxspec::PBX::Tool const &tool)
{
    std::vector<Setting> settings = {
        Template("DerivedFilesDir", "$(DERIVED_FILES_DIR)"),
        Template("ObjectsDir", "$(OBJECT_FILE_DIR_$(variant))/$(arch)"),
        Template("InputFileName", "$(InputFile:file)"),
        Template("InputFileBase", "$(InputFile:base)"),
        Template("InputFileSuffix", "$(InputFile:suffix)"),
        Template("OutputDir", "$(OutputFile:dir)"),
        Template("OutputFileName", "$(OutputFile:file)"),
        Template("OutputFileBase", "$(OutputFile:base)"),
    };
    if (tool.type() == pbxspec::PBX::Compiler::Type()) {
        auto const &compiler = static_cast<pbxspec::PBX::Compiler const &>(tool);
        if (compiler.dependencyInfoFile()) {
            settings.push_back(Parsed("DependencyInfoFile", *compiler.dependencyInfoFile()));
        }
    }
    return settings;
}

pbxsetting::Level const &Environment::
DefaultLevel(pbxspec::PBX::Tool::shared_ptr const &tool)
{
    /* Holding the tool keeps its address from being reused by another. */
    static std::unordered_map<pbxspec::PBX::Tool const *, std::pair<pbxspec::PBX::Tool::shared_ptr, pbxsetting::Level>> levels;
    auto it = levels.find(tool.get());
    if (it == levels.end()) {
        it = levels.emplace(tool.get(), std::make_pair(tool, tool->defaultSettings())).first;
    }
    return it->second.second;
}

namespace {

/* The resource folders of a run depend only on the caller's settings and
 * the tool's defaults; a target's runs share them. */
struct ResourceFolders {
    pbxsetting::Environment settings;
    pbxbuild::Tool::LevelIdentity identity;
    std::string product;
    std::string temporary;
};

ResourceFolders const &
Folders(pbxspec::PBX::Tool::shared_ptr const &tool, pbxsetting::Environment const &settings, pbxsetting::Environment const &withDefaults)
{
    static std::unordered_map<pbxspec::PBX::Tool const *, std::vector<ResourceFolders>> cache;
    size_t const kept = 4;

    pbxbuild::Tool::LevelIdentity identity = pbxbuild::Tool::LevelIdentity::Of(settings);
    std::vector<ResourceFolders> &entries = cache[tool.get()];
    for (ResourceFolders const &entry : entries) {
        if (entry.identity == identity) {
            return entry;
        }
    }
    if (entries.size() == kept) {
        entries.erase(entries.begin());
    }
    /* A product that is not a bundle has no resources folder: its
     * resources go into the products folder itself. */
    std::string product = withDefaults.resolve("TARGET_BUILD_DIR");
    std::string resources = withDefaults.resolve("UNLOCALIZED_RESOURCES_FOLDER_PATH");
    if (!resources.empty()) {
        product += "/" + resources;
    }
    entries.push_back({
        settings, identity,
        product,
        withDefaults.resolve("TARGET_TEMP_DIR"),
    });
    return entries.back();
}

}

Environment Environment::
Create(
    pbxspec::PBX::Tool::shared_ptr const &tool,
    pbxsetting::Environment const &settings,
    std::string const &workingDirectory,
    std::vector<Input> const &inputs,
    std::vector<std::string> const &outputs)
{
    /*
     * The run's settings go into as few levels as expansion allows: the
     * folders, dependency information, input and given output settings
     * have distinct names, so one level holding them in that order
     * resolves exactly like one level per step.
     */
    pbxsetting::Environment environment = settings;
    environment.insertFront(DefaultLevel(tool), true);
    ResourceFolders const &folders = Folders(tool, settings, environment);

    std::string productResources = folders.product;
    std::string tempResources = folders.temporary;
    if (!inputs.empty() && inputs.front().localization) {
        std::string region = "/" + *inputs.front().localization + ".lproj";
        productResources += region;
        tempResources += region;
    }

    std::vector<Setting> run;
    run.reserve(24);
    run.push_back(Template("DerivedFilesDir", "$(DERIVED_FILES_DIR)"));
    run.push_back(Template("ObjectsDir", "$(OBJECT_FILE_DIR_$(variant))/$(arch)"));
    run.push_back(Literal("ProductResourcesDir", productResources));
    run.push_back(Literal("TempResourcesDir", tempResources));

    if (tool->type() == pbxspec::PBX::Compiler::Type()) {
        auto compiler = std::static_pointer_cast<pbxspec::PBX::Compiler>(tool);
        if (compiler->dependencyInfoFile()) {
            run.push_back(Parsed("DependencyInfoFile", *compiler->dependencyInfoFile()));
        }
    }

    std::vector<std::string> inputPaths;
    inputPaths.reserve(inputs.size());
    for (Input const &input : inputs) {
        inputPaths.push_back(input.path);
    }
    if (!inputs.empty()) {
        Input const &first = inputs.front();
        std::string relative = RelativePath(first.path, workingDirectory);
        run.push_back(Literal("Input", first.path));
        run.push_back(Literal("InputPath", first.path));
        run.push_back(Literal("InputFile", first.path));
        run.push_back(Template("InputFileName", "$(InputFile:file)"));
        run.push_back(Template("InputFileBase", "$(InputFile:base)"));
        run.push_back(Template("InputFileSuffix", "$(InputFile:suffix)"));
        run.push_back(Literal("InputFileRelativePath", relative));
        run.push_back(Literal("InputFileBaseUniquefier", first.fileNameDisambiguator.value_or(std::string())));
        run.push_back(Literal("InputFileTextEncoding", std::string()));
    }

    bool named = tool->outputs() || tool->outputPath();
    if (!outputs.empty() && (tool->outputs() || !named)) {
        AddOutputSettings(&run, outputs.front());
    }
    environment.insertFront(pbxsetting::Level(std::move(run)), false);
    size_t runLevels = 1;

    std::vector<std::string> outputPaths;
    if (tool->outputs()) {
        for (Value const &value : *tool->outputs()) {
            std::string path = environment.expand(value);
            if (outputPaths.empty()) {
                environment.insertFront(OutputLevel(path), false);
                runLevels++;
            }
            outputPaths.push_back(path);
        }
    } else if (tool->outputPath()) {
        std::string path = environment.expand(*tool->outputPath());
        environment.insertFront(OutputLevel(path), false);
        runLevels++;
        outputPaths.push_back(path);
    } else {
        outputPaths = outputs;
    }

    Environment result = Environment(tool, environment, inputPaths, outputPaths);
    result._runLevels = runLevels;
    return result;
}
