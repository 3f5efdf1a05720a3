/*
 * Templates are split into words first and only then filled in, so a path
 * or an option value holding blanks stays one argument. Only the template's
 * own words are setting text: a path such as "a$b.c" or an option value
 * such as "$(NAME)" that a placeholder puts in is already final and goes
 * into the command line unchanged.
 */

#include <pbxbuild/Tool/Tokens.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>

#include <cctype>

using pbxbuild::Tool::Tokens;

namespace {

std::vector<std::string>
Words(std::string const &text)
{
    std::vector<std::string> words;
    size_t n = 0;
    while (n < text.size()) {
        while (n < text.size() && std::isspace(static_cast<unsigned char>(text[n]))) {
            n++;
        }
        size_t start = n;
        while (n < text.size() && !std::isspace(static_cast<unsigned char>(text[n]))) {
            n++;
        }
        if (n > start) {
            words.push_back(text.substr(start, n - start));
        }
    }
    return words;
}

class Placeholders {
private:
    std::string const &_execPath;
    std::vector<std::string> const &_options;
    std::vector<std::string> const &_specialArgs;
    std::vector<std::string> const &_inputs;
    std::vector<std::string> const &_outputs;

public:
    Placeholders(
        std::string const &execPath,
        std::vector<std::string> const &options,
        std::vector<std::string> const &specialArgs,
        std::vector<std::string> const &inputs,
        std::vector<std::string> const &outputs) :
        _execPath   (execPath),
        _options    (options),
        _specialArgs(specialArgs),
        _inputs     (inputs),
        _outputs    (outputs)
    {
    }

    /* Appends the words of a "[key]" word and returns true; false for any
     * other word. */
    bool substitute(std::string const &word, std::vector<std::string> *result) const
    {
        if (word.size() < 2 || word.front() != '[' || word.find(']') != word.size() - 1) {
            return false;
        }
        std::string key = word.substr(1, word.size() - 2);
        if (key == "input" || key == "output") {
            std::vector<std::string> const &paths = (key == "input") ? _inputs : _outputs;
            result->push_back(paths.empty() ? std::string() : paths.front());
        } else if (key == "inputs") {
            result->insert(result->end(), _inputs.begin(), _inputs.end());
        } else if (key == "outputs") {
            result->insert(result->end(), _outputs.begin(), _outputs.end());
        } else if (key == "options") {
            result->insert(result->end(), _options.begin(), _options.end());
        } else if (key == "exec-path") {
            result->push_back(_execPath);
        } else if (key == "special-args") {
            result->insert(result->end(), _specialArgs.begin(), _specialArgs.end());
        } else {
            return false;
        }
        return true;
    }
};

}

Tokens::ToolExpansions::
ToolExpansions(std::string const &executable, std::vector<std::string> const &arguments, std::string const &logMessage) :
    _executable(executable),
    _arguments (arguments),
    _logMessage(logMessage)
{
}

std::vector<std::string> Tokens::
Expand(
    std::string const &templateText,
    std::string const &execPath,
    std::vector<std::string> const &options,
    std::vector<std::string> const &specialArgs,
    std::vector<std::string> const &inputs,
    std::vector<std::string> const &outputs)
{
    Placeholders placeholders(execPath, options, specialArgs, inputs, outputs);
    std::vector<std::string> result;
    for (std::string const &word : Words(templateText)) {
        if (!placeholders.substitute(word, &result)) {
            result.push_back(word);
        }
    }
    return result;
}

Tokens::ToolExpansions Tokens::
ExpandTool(
    Environment const &toolEnvironment,
    OptionsResult const &options,
    std::string const &executable,
    std::vector<std::string> const &specialArgs)
{
    pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();

    std::string templateText = tool.commandLine() ? tool.commandLine()->raw() : "[exec-path] [options] [special-args]";
    std::string execPath = executable;
    if (execPath.empty() && tool.execPath()) {
        execPath = settings.expand(*tool.execPath());
    }

    Placeholders placeholders(execPath, options.arguments(), specialArgs, toolEnvironment.inputs(), toolEnvironment.outputs());
    std::vector<std::string> words;
    for (std::string const &word : Words(templateText)) {
        if (!placeholders.substitute(word, &words)) {
            words.push_back(settings.expand(pbxsetting::Value::Parse(word)));
        }
    }

    std::string commandExecutable;
    std::vector<std::string> arguments;
    if (!words.empty()) {
        commandExecutable = std::move(words.front());
        arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    }

    std::string logText;
    if (tool.ruleName()) {
        logText = settings.expand(*tool.ruleName());
    } else if (tool.ruleFormat()) {
        logText = settings.expand(*tool.ruleFormat());
    }
    std::string logMessage;
    std::vector<std::string> logWords = Expand(logText, execPath, options.arguments(), specialArgs, toolEnvironment.inputs(), toolEnvironment.outputs());
    for (size_t n = 0; n < logWords.size(); n++) {
        logMessage += (n == 0 ? "" : " ") + logWords[n];
    }

    return ToolExpansions(commandExecutable, arguments, logMessage);
}
