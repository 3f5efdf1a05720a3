/*
 * Splits inputs into the lists that are each handed to one tool invocation, following the grouping
 * word of the compiler in each input's build rule. The inputs are sorted into separate buckets in
 * one pass, strings files are then moved from the ungrouped ones into matching Base groups, and
 * the buckets are finally joined. Inputs without a usable grouping end up in lists of their own,
 * so none is lost.
 */
#include <pbxbuild/Phase/Context.h>

#include <libutil/FSUtil.h>
#include <pbxspec/PBX/Compiler.h>

#include <cstdio>
#include <map>
#include <utility>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

namespace {

/* The grouping word of the compiler that builds `input`; empty when the
 * input takes part in no grouping. */
std::string
GroupingWord(Tool::Input const &input, pbxspec::PBX::Compiler::shared_ptr *compiler)
{
    // The out parameter may stay null when the result is empty, so the caller may use the compiler
    // only after seeing a word.
    if (input.buildRule == nullptr || input.buildRule->tool() == nullptr) {
        return std::string();
    }
    pbxspec::PBX::Tool::shared_ptr const &tool = input.buildRule->tool();
    if (tool->type() != pbxspec::SpecificationType::Compiler) {
        return std::string();
    }
    *compiler = std::static_pointer_cast<pbxspec::PBX::Compiler>(tool);
    ext::optional<std::vector<std::string>> const &groupings = (*compiler)->inputFileGroupings();
    if (!groupings || groupings->empty()) {
        return std::string();
    }
    // The input is not dropped after this error: the empty word makes it a group of its own.
    if (groupings->size() > 1) {
        fprintf(stderr, "error: more than one input file grouping is not supported\n");
        return std::string();
    }
    return groupings->front();
}

bool
IsStrings(Tool::Input const &input)
{
    return input.fileType != nullptr && input.fileType->identifier() == "text.plist.strings";
}

}

std::vector<std::vector<Tool::Input>> Phase::Context::
Group(std::vector<Tool::Input> const &inputs)
{
    /* Groups keep the order in which their first member appeared. */
    std::vector<std::vector<Tool::Input>> toolGroups;
    std::map<std::string, size_t> toolIndex;
    std::vector<std::vector<Tool::Input>> baseNameGroups;
    std::map<std::pair<std::string, std::string>, size_t> baseNameIndex;
    std::vector<std::vector<Tool::Input>> baseRegionGroups;
    // Pointers into the caller's vector, which stays unchanged for the whole call; the inputs are
    // copied only when they join a result.
    std::vector<Tool::Input const *> ungrouped;

    for (Tool::Input const &input : inputs) {
        pbxspec::PBX::Compiler::shared_ptr compiler;
        std::string word = GroupingWord(input, &compiler);
        if (word.empty()) {
            ungrouped.push_back(&input);
        } else if (word == "tool" || word == "actool") {
            // emplace inserts only for a new key, and the value is then the index the new group is
            // about to get. The first compiler gets 0, a second one 1, and a repeat finds its old
            // index.
            auto result = toolIndex.emplace(compiler->identifier(), toolGroups.size());
            if (result.second) {
                toolGroups.emplace_back();
            }
            toolGroups[result.first->second].push_back(input);
        } else if (word == "common-file-base") {
            // The compiler is part of the key, so a/Foo.x and b/Foo.y share a group only when the
            // same compiler builds both.
            auto key = std::make_pair(compiler->identifier(), libutil::FSUtil::GetBaseNameWithoutExtension(input.path));
            auto result = baseNameIndex.emplace(key, baseNameGroups.size());
            if (result.second) {
                baseNameGroups.emplace_back();
            }
            baseNameGroups[result.first->second].push_back(input);
        } else if (word == "ib-base-region-and-strings") {
            // Each Base file starts its own group; files of other localizations stay ungrouped at
            // this point.
            if (input.localization && *input.localization == "Base") {
                baseRegionGroups.push_back({ input });
            } else {
                ungrouped.push_back(&input);
            }
        } else {
            fprintf(stderr, "error: unknown grouping '%s'\n", word.c_str());
            ungrouped.push_back(&input);
        }
    }

    /* Strings files join the first Base group of their variant group. */
    for (std::vector<Tool::Input> &group : baseRegionGroups) {
        // Held as a copy because push_back below may reallocate the group and leave a reference to
        // its first member dangling.
        ext::optional<std::string> const identifier = group.front().localizationGroupIdentifier;
        for (auto it = ungrouped.begin(); it != ungrouped.end();) {
            if (IsStrings(**it) && (*it)->localizationGroupIdentifier == identifier) {
                group.push_back(**it);
                // Erasing keeps a strings file from joining a second group as well, and the
                // returned iterator already points at the next entry.
                it = ungrouped.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<std::vector<Tool::Input>> result;
    result.reserve(toolGroups.size() + baseNameGroups.size() + baseRegionGroups.size() + ungrouped.size());
    // The order of the result is by kind of group first, with ungrouped inputs last, so it can
    // differ from the order of the inputs.
    for (auto *groups : { &toolGroups, &baseNameGroups, &baseRegionGroups }) {
        for (std::vector<Tool::Input> &group : *groups) {
            result.push_back(std::move(group));
        }
    }
    for (Tool::Input const *input : ungrouped) {
        result.push_back({ *input });
    }
    return result;
}
