/*
 * A compiler specification has hundreds of options and a target thousands
 * of sources, and each source is a run of its own. Almost every option reads
 * only settings that are the same for every source of the target; only the
 * few that refer to the run's own input or output names (the run levels of
 * `Tool::Environment`) can differ between runs.
 *
 * So for a tool and the levels behind the run levels (the caller's settings
 * and the tool's defaults, compared level by level by identity) the options
 * and the command-line template are sorted once (`Options::Analysis`): a
 * text that expands the same in every run is expanded once, the rest per
 * run.
 */

#include "OptionsAnalysis.h"
#include "OptionsCache.h"
#include "TemplateWords.h"

#include <unordered_map>
#include <unordered_set>

namespace Options = pbxbuild::Tool::Options;
using Options::ToolPlan;
using pbxsetting::Value;

namespace {

Value const &
Reference(char const *name)
{
    static std::unordered_map<char const *, Value> values;
    auto it = values.find(name);
    if (it == values.end()) {
        it = values.emplace(name, Value::Variable(name)).first;
    }
    return it->second;
}

ToolPlan
MakePlan(pbxbuild::Tool::Environment const &toolEnvironment, std::shared_ptr<Options::Analysis> const &analysis)
{
    pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();

    auto variable = [&](std::string const &name, Value const *value, bool replaces) {
        ToolPlan::Variable result = { name, value, ext::nullopt, replaces };
        if (!analysis->varies(*value)) {
            result.expansion = settings.expand(*value);
        }
        return result;
    };
    std::vector<ToolPlan::Variable> variables;
    if (tool.environmentVariables()) {
        for (auto const &entry : *tool.environmentVariables()) {
            variables.push_back(variable(entry.first, &entry.second, false));
        }
    }
    variables.push_back(variable("PATH", &Reference("PATH"), true));
    variables.push_back(variable("DEVELOPER_DIR", &Reference("DEVELOPER_DIR"), true));

    std::vector<ToolPlan::Word> words;
    std::string templateText = tool.commandLine() ? tool.commandLine()->raw() : "[exec-path] [options] [special-args]";
    for (std::string const &text : pbxbuild::Tool::TemplateWords(templateText)) {
        ToolPlan::Word word = { text, Value::Parse(text), ext::nullopt };
        if (!analysis->varies(word.value)) {
            word.expansion = settings.expand(word.value);
        }
        words.push_back(word);
    }

    ext::optional<std::string> execPath;
    if (tool.execPath() && !analysis->varies(*tool.execPath())) {
        execPath = settings.expand(*tool.execPath());
    }

    return ToolPlan(analysis, variables, words, execPath);
}

struct CachedPlan {
    /* Holding the levels keeps their identities from being reused. */
    pbxsetting::Environment base;
    pbxbuild::Tool::LevelIdentity identity;
    ToolPlan plan;
};

struct ToolPlans {
    pbxspec::PBX::Tool::shared_ptr tool;
    std::vector<CachedPlan> plans;
    size_t next = 0;
};

/* A few sets of settings per tool: one per variant and architecture a
 * target is planned for at a time is what repeats. */
size_t const PlansPerTool = 4;

}

ToolPlan::
ToolPlan(std::shared_ptr<Analysis> const &analysis, std::vector<Variable> const &variables, std::vector<Word> const &words, ext::optional<std::string> const &execPath) :
    _analysis (analysis),
    _variables(variables),
    _words    (words),
    _execPath (execPath)
{
}

std::vector<ToolPlan::Slot> const &ToolPlan::
slots(Environment const &toolEnvironment, std::string const &workingDirectory)
{
    return slotsEntry(toolEnvironment, workingDirectory).slots;
}

ToolPlan::Slots &ToolPlan::
slotsEntry(Environment const &toolEnvironment, std::string const &workingDirectory)
{
    for (Slots &entry : _slots) {
        if (entry.workingDirectory == workingDirectory) {
            return entry;
        }
    }

    pbxspec::PBX::Tool const &tool = *toolEnvironment.tool();
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    std::string arch = settings.resolve("arch");
    std::vector<Slot> slots;
    if (tool.options()) {
        for (pbxspec::PBX::PropertyOption::shared_ptr const &option : *tool.options()) {
            if (tool.deletedProperties() && tool.deletedProperties()->count(option->name()) != 0) {
                continue;
            }
            ParsedOption const &parsed = Parse(option);
            Slot slot = { &parsed, ext::nullopt, false };
            if (_analysis->optionVaries(parsed)) {
                slot.substituteValue = _analysis->substitutable(parsed);
            } else {
                slot.contribution = Evaluate(parsed, settings, workingDirectory, arch);
            }
            slots.push_back(std::move(slot));
        }
    }
    _slots.push_back({ workingDirectory, std::move(slots), {} });
    return _slots.back();
}

std::pair<std::vector<ToolPlan::Segment> const *, size_t> ToolPlan::
segments(Environment const &toolEnvironment, std::string const &workingDirectory, pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    Slots &entry = slotsEntry(toolEnvironment, workingDirectory);
    for (Segments const &segments : entry.segments) {
        if (segments.fileType == fileType) {
            return { &segments.segments, segments.arguments };
        }
    }

    Segments made = { fileType, {}, 0 };
    for (Slot const &slot : entry.slots) {
        if (!AcceptsFileType(*slot.parsed->option, fileType)) {
            continue;
        }
        if (!slot.contribution) {
            made.segments.push_back({ {}, {}, {}, &slot });
            continue;
        }
        Contribution const &contribution = *slot.contribution;
        if (!contribution.applies) {
            continue;
        }
        if (made.segments.empty() || made.segments.back().slot != nullptr) {
            made.segments.push_back({ {}, {}, {}, nullptr });
        }
        Segment &segment = made.segments.back();
        segment.arguments.insert(segment.arguments.end(), contribution.arguments.begin(), contribution.arguments.end());
        segment.linkerArgs.insert(segment.linkerArgs.end(), contribution.linkerArgs.begin(), contribution.linkerArgs.end());
        if (contribution.environmentVariable) {
            segment.environment.push_back(*contribution.environmentVariable);
        }
        made.arguments += contribution.arguments.size();
    }
    entry.segments.push_back(std::move(made));
    return { &entry.segments.back().segments, entry.segments.back().arguments };
}

bool ToolPlan::
Worthwhile(pbxspec::PBX::Tool const &tool)
{
    return tool.options() && tool.options()->size() >= 16;
}

std::string const *ToolPlan::
fixedSetting(Environment const &toolEnvironment, std::string const &name)
{
    auto it = _settings.find(name);
    if (it == _settings.end()) {
        ext::optional<std::string> value;
        if (!_analysis->nameVaries(name)) {
            value = toolEnvironment.toolEnvironment().resolve(name);
        }
        it = _settings.emplace(name, std::move(value)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::string ToolPlan::
expand(Environment const &toolEnvironment, pbxsetting::Value const &value)
{
    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    auto it = _expansions.find(&value);
    if (it == _expansions.end()) {
        std::vector<Piece> pieces;
        for (pbxsetting::Value::Entry const &entry : value.entries()) {
            Piece piece = { ext::nullopt, pbxsetting::Value({ entry }) };
            if (!_analysis->varies(piece.value)) {
                piece.text = settings.expand(piece.value);
            }
            pieces.push_back(std::move(piece));
        }
        it = _expansions.emplace(&value, std::move(pieces)).first;
    }
    std::string result;
    for (Piece const &piece : it->second) {
        result += piece.text ? *piece.text : settings.expand(piece.value);
    }
    return result;
}

ToolPlan &ToolPlan::
Get(Environment const &toolEnvironment)
{
    static std::unordered_map<pbxspec::PBX::Tool const *, ToolPlans> cache;

    pbxsetting::Environment const &settings = toolEnvironment.toolEnvironment();
    LevelIdentity identity = LevelIdentity::Of(settings, toolEnvironment.runLevels());

    ToolPlans &plans = cache[toolEnvironment.tool().get()];
    if (plans.tool == nullptr) {
        plans.tool = toolEnvironment.tool();
    }
    for (CachedPlan &cached : plans.plans) {
        if (cached.identity == identity) {
            return cached.plan;
        }
    }

    pbxsetting::Environment base = LevelIdentity::Without(settings, toolEnvironment.runLevels());
    auto analysis = std::make_shared<Analysis>(base, *toolEnvironment.tool());
    CachedPlan cached = { base, identity, MakePlan(toolEnvironment, analysis) };
    if (plans.plans.size() < PlansPerTool) {
        plans.plans.push_back(std::move(cached));
        return plans.plans.back().plan;
    }
    size_t slot = plans.next;
    plans.next = (plans.next + 1) % PlansPerTool;
    plans.plans[slot] = std::move(cached);
    return plans.plans[slot].plan;
}
