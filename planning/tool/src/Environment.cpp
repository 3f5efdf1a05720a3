/*
 * The settings of one tool run. Each step's level goes in front of the ones
 * before it, so the first input's and first output's names win over every
 * setting of the target. The tool's option defaults are the same for every
 * run and are made into a level once per tool.
 */

#include <pbxbuild/Tool/Environment.h>

#include <libutil/FSUtil.h>
#include <pbxspec/PBX/Compiler.h>

#include <unordered_map>

using pbxbuild::Tool::Environment;
using pbxsetting::Setting;
using pbxsetting::Value;
using libutil::FSUtil;

namespace {

Setting
Literal(char const *name, std::string const &value)
{
    return Setting::Create(name, value);
}

Setting
Parsed(char const *name, Value const &value)
{
    return Setting::Create(name, value);
}

Value const &
ParsedValue(char const *text)
{
    /* Only a fixed handful of texts come here. */
    static std::unordered_map<std::string, Value> values;
    auto it = values.find(text);
    if (it == values.end()) {
        it = values.emplace(text, Value::Parse(text)).first;
    }
    return it->second;
}

pbxsetting::Level
OutputLevel(std::string const &path)
{
    return pbxsetting::Level(std::vector<Setting>{
        Literal("Output", path),
        Literal("OutputPath", path),
        Literal("OutputFile", path),
        Parsed("OutputDir", ParsedValue("$(OutputFile:dir)")),
        Parsed("OutputFileName", ParsedValue("$(OutputFile:file)")),
        Parsed("OutputFileBase", ParsedValue("$(OutputFile:base)")),
    });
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

Environment Environment::
Create(
    pbxspec::PBX::Tool::shared_ptr const &tool,
    pbxsetting::Environment const &settings,
    std::string const &workingDirectory,
    std::vector<Input> const &inputs,
    std::vector<std::string> const &outputs)
{
    pbxsetting::Environment environment = settings;
    environment.insertFront(DefaultLevel(tool), true);
    size_t runLevels = 0;
    auto insertRunLevel = [&](pbxsetting::Level const &level) {
        environment.insertFront(level, false);
        runLevels++;
    };

    std::string productResources = environment.resolve("TARGET_BUILD_DIR") + "/" + environment.resolve("UNLOCALIZED_RESOURCES_FOLDER_PATH");
    std::string tempResources = environment.resolve("TARGET_TEMP_DIR");
    if (!inputs.empty() && inputs.front().localization) {
        std::string region = "/" + *inputs.front().localization + ".lproj";
        productResources += region;
        tempResources += region;
    }
    insertRunLevel(pbxsetting::Level(std::vector<Setting>{
        Parsed("DerivedFilesDir", ParsedValue("$(DERIVED_FILES_DIR)")),
        Parsed("ObjectsDir", ParsedValue("$(OBJECT_FILE_DIR_$(variant))/$(arch)")),
        Literal("ProductResourcesDir", productResources),
        Literal("TempResourcesDir", tempResources),
    }));

    if (tool->type() == pbxspec::PBX::Compiler::Type()) {
        auto compiler = std::static_pointer_cast<pbxspec::PBX::Compiler>(tool);
        if (compiler->dependencyInfoFile()) {
            insertRunLevel(pbxsetting::Level(std::vector<Setting>{
                Parsed("DependencyInfoFile", *compiler->dependencyInfoFile()),
            }));
        }
    }

    std::vector<std::string> inputPaths;
    inputPaths.reserve(inputs.size());
    for (Input const &input : inputs) {
        inputPaths.push_back(input.path);
    }
    if (!inputs.empty()) {
        Input const &first = inputs.front();
        std::string relative = FSUtil::GetRelativePath(FSUtil::ResolveRelativePath(first.path, workingDirectory), workingDirectory);
        insertRunLevel(pbxsetting::Level(std::vector<Setting>{
            Literal("Input", first.path),
            Literal("InputPath", first.path),
            Literal("InputFile", first.path),
            Parsed("InputFileName", ParsedValue("$(InputFile:file)")),
            Parsed("InputFileBase", ParsedValue("$(InputFile:base)")),
            Parsed("InputFileSuffix", ParsedValue("$(InputFile:suffix)")),
            Literal("InputFileRelativePath", relative),
            Literal("InputFileBaseUniquefier", first.fileNameDisambiguator.value_or(std::string())),
            Literal("InputFileTextEncoding", std::string()),
        }));
    }

    std::vector<std::string> outputPaths;
    if (tool->outputs()) {
        if (!outputs.empty()) {
            insertRunLevel(OutputLevel(outputs.front()));
        }
        for (Value const &value : *tool->outputs()) {
            std::string path = environment.expand(value);
            if (outputPaths.empty()) {
                insertRunLevel(OutputLevel(path));
            }
            outputPaths.push_back(path);
        }
    } else if (tool->outputPath()) {
        std::string path = environment.expand(*tool->outputPath());
        insertRunLevel(OutputLevel(path));
        outputPaths.push_back(path);
    } else {
        if (!outputs.empty()) {
            insertRunLevel(OutputLevel(outputs.front()));
        }
        outputPaths = outputs;
    }

    Environment result = Environment(tool, environment, inputPaths, outputPaths);
    result._runLevels = runLevels;
    return result;
}
