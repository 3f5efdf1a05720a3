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

#include "OptionsCache.h"
#include "TemplateWords.h"


using pbxbuild::Tool::Tokens;
namespace Options = pbxbuild::Tool::Options;

namespace {

// Fills in the bracketed words of one template. It keeps references to the lists and the path, so
// these must outlive it.
class Placeholders {
private:
    // Mutable because substitute is const and yet has to clear this once the words are taken.
    mutable std::vector<std::string> *_movableOptions = nullptr;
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

    /* Lets the one "[options]" of a template take the options' words
     * instead of copying them. */
    void moveOptionsFrom(std::vector<std::string> *options)
    {
        // The list must stay alive until "[options]" is met, and its strings are spent afterwards.
        _movableOptions = options;
    }

    /* Appends the words of a "[key]" word and returns true; false for any
     * other word. */
    bool substitute(std::string const &word, std::vector<std::string> *result) const
    {
        // The first closing bracket must be the last character, so "[input].o" and "[a][b]" are
        // ordinary words. "[]" gets past this test with an empty key and is turned down at the
        // end.
        if (word.size() < 2 || word.front() != '[' || word.find(']') != word.size() - 1) {
            return false;
        }
        std::string key = word.substr(1, word.size() - 2);
        if (key == "input" || key == "output") {
            std::vector<std::string> const &paths = (key == "input") ? _inputs : _outputs;
            // The singular keys add exactly one word, empty if there is no path, so that the words
            // around it keep their places. The plural keys may add none at all.
            result->push_back(paths.empty() ? std::string() : paths.front());
        } else if (key == "inputs") {
            result->insert(result->end(), _inputs.begin(), _inputs.end());
        } else if (key == "outputs") {
            result->insert(result->end(), _outputs.begin(), _outputs.end());
        } else if (key == "options") {
            if (_movableOptions != nullptr) {
                result->insert(result->end(), std::make_move_iterator(_movableOptions->begin()), std::make_move_iterator(_movableOptions->end()));
                _movableOptions = nullptr;
            } else {
                result->insert(result->end(), _options.begin(), _options.end());
            }
        } else if (key == "exec-path") {
            result->push_back(_execPath);
        } else if (key == "special-args") {
            result->insert(result->end(), _specialArgs.begin(), _specialArgs.end());
        } else {
            // Nothing has been added for an unknown key, so the caller can treat the word as plain
            // text.
            return false;
        }
        return true;
    }
};

}

Tokens::ToolExpansions::
ToolExpansions(std::string executable, std::vector<std::string> arguments, std::string logMessage) :
    _executable(std::move(executable)),
    _arguments (std::move(arguments)),
    _logMessage(std::move(logMessage))
{
}

// Settings are not expanded here; a word that is no placeholder is kept as it stands. "Copy
// [input]" with the input "/a b/c" gives two words, Copy and /a b/c.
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
    for (std::string const &word : TemplateWords(templateText)) {
        if (!placeholders.substitute(word, &result)) {
            result.push_back(word);
        }
    }
    return result;
}

namespace {

// Does the work of both ExpandTool overloads. movableOptions is null when the options have to be
// copied; otherwise it points to the very list that options refers to.
Tokens::ToolExpansions
ExpandToolWords(
    pbxbuild::Tool::Environment const &toolEnvironment,
    std::vector<std::string> const &options,
    std::vector<std::string> *movableOptions,
    std::string const &executable,
    std::vector<std::string> const &specialArgs)
{
    pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    Options::ToolPlan const &plan = Options::ToolPlan::Get(toolEnvironment);

    // The caller's path comes first, then the expansion held by the plan, then one made now from
    // the specification. With none of these it stays empty.
    std::string execPath = executable;
    if (execPath.empty() && tool.execPath()) {
        execPath = plan.execPath() ? *plan.execPath() : settings.expand(*tool.execPath());
    }

    /* The log line first: it may name the options too. */
    std::string logText;
    // Unlike the command's words, this text is expanded before it is split. A setting value with
    // blanks falls apart into several words, which the loop below joins again with one blank each.
    if (tool.ruleName()) {
        logText = settings.expand(*tool.ruleName());
    } else if (tool.ruleFormat()) {
        logText = settings.expand(*tool.ruleFormat());
    }
    std::string logMessage;
    // This has to run before the options can be moved, or a log line naming them would be built
    // from spent strings.
    std::vector<std::string> logWords = Tokens::Expand(logText, execPath, options, specialArgs, toolEnvironment.inputs(), toolEnvironment.outputs());
    for (size_t n = 0; n < logWords.size(); n++) {
        logMessage += (n == 0 ? "" : " ") + logWords[n];
    }

    Placeholders placeholders(execPath, options, specialArgs, toolEnvironment.inputs(), toolEnvironment.outputs());
    // Moving is right only for a single use: a second "[options]" would read the same, already
    // emptied strings. If the template names the options twice, both places get copies.
    size_t optionWords = 0;
    for (Options::ToolPlan::Word const &word : plan.words()) {
        optionWords += (word.text == "[options]") ? 1 : 0;
    }
    if (movableOptions != nullptr && optionWords == 1) {
        placeholders.moveOptionsFrom(movableOptions);
    }

    std::vector<std::string> words;
    words.reserve(options.size() + specialArgs.size() + plan.words().size());
    for (Options::ToolPlan::Word const &word : plan.words()) {
        if (!placeholders.substitute(word.text, &words)) {
            // An expansion held by the plan is used as it is; otherwise the word is expanded now.
            // Either way the result is one argument, even if it contains blanks.
            words.push_back(word.expansion ? *word.expansion : settings.expand(word.value));
        }
    }

    std::string commandExecutable;
    std::vector<std::string> arguments;
    // The first word is the program and the rest are its arguments. A template without words
    // leaves both empty.
    if (!words.empty()) {
        commandExecutable = std::move(words.front());
        arguments.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    }
    return Tokens::ToolExpansions(std::move(commandExecutable), std::move(arguments), std::move(logMessage));
}

}

Tokens::ToolExpansions Tokens::
ExpandTool(
    Environment const &toolEnvironment,
    OptionsResult const &options,
    std::string const &executable,
    std::vector<std::string> const &specialArgs)
{
    // The options are only read and copied, so the caller can go on using them.
    return ExpandToolWords(toolEnvironment, options.arguments(), nullptr, executable, specialArgs);
}

Tokens::ToolExpansions Tokens::
ExpandTool(
    Environment const &toolEnvironment,
    OptionsResult &&options,
    std::string const &executable,
    std::vector<std::string> const &specialArgs)
{
    // Takes the words out of options, so the caller must not count on its arguments afterwards.
    // Despite its name, copy is a reference to the same list, which lets the words be read for the
    // log line first and then moved into the command.
    std::vector<std::string> arguments = std::move(options).arguments();
    std::vector<std::string> const &copy = arguments;
    return ExpandToolWords(toolEnvironment, copy, &arguments, executable, specialArgs);
}
