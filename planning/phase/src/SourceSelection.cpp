/*
 * Decides which files of a phase are built and under which object names. A filter holds the
 * exclusion and inclusion patterns of one settings environment and is asked path by path, either
 * for a flat list or for groups already formed. Separately, repeated paths are dropped by their
 * normalized form: with a warning for the files a phase lists, silently for sources merged before
 * compiling. The merge needs the final list, since object names are handed out in list order.
 */
#include "SourceSelection.h"

#include <pbxsetting/Type.h>
#include <libutil/FSUtil.h>
#include <libutil/Wildcard.h>
#include <libutil/md5.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_set>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;
using libutil::FSUtil;

namespace {

// The name and the whole path are both tried: "main.c" matches /p/Sub/main.c by its name, a
// pattern with folders only by the path. An empty list matches nothing.
bool MatchesAny(std::vector<std::string> const &patterns, std::string const &path)
{
    std::string name = FSUtil::GetBaseName(path);
    return std::any_of(patterns.begin(), patterns.end(), [&](std::string const &pattern) {
        return libutil::Wildcard::Match(pattern, name) || libutil::Wildcard::Match(pattern, path);
    });
}

std::string Lowercase(std::string text)
{
    // tolower takes an int in the range of unsigned char, so a negative char must be converted
    // first.
    for (char &c : text) {
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

/* Eight hexadecimal digits of the MD5 of `text`. */
std::string ShortHash(std::string const &text)
{
    md5_state_t state;
    md5_init(&state);
    md5_append(&state, reinterpret_cast<md5_byte_t const *>(text.data()), text.size());
    md5_byte_t digest[16];
    md5_finish(&state, digest);
    // Four bytes at two digits each, and the terminating null: 9.
    char hex[9];
    snprintf(hex, sizeof(hex), "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
    return hex;
}

}

// _included reads _excluded, so _excluded must stay declared first in the class. Without
// exclusions there is nothing to take back, and the second setting is not resolved.
Phase::SourceFilter::
SourceFilter(pbxsetting::Environment const &environment) :
    _excluded(pbxsetting::Type::ParseList(environment.resolve("EXCLUDED_SOURCE_FILE_NAMES"))),
    _included(_excluded.empty() ? std::vector<std::string>() : pbxsetting::Type::ParseList(environment.resolve("INCLUDED_SOURCE_FILE_NAMES")))
{
}

bool Phase::SourceFilter::
excludes(std::string const &path) const
{
    return MatchesAny(_excluded, path) && !MatchesAny(_included, path);
}

std::vector<Tool::Input> Phase::SourceFilter::
select(std::vector<Tool::Input> const &inputs) const
{
    std::vector<Tool::Input> selected;
    for (Tool::Input const &input : inputs) {
        if (!excludes(input.path)) {
            selected.push_back(input);
        }
    }
    return selected;
}

std::vector<std::vector<Tool::Input>> Phase::SourceFilter::
select(std::vector<std::vector<Tool::Input>> const &groups, std::unordered_set<std::string> const &listed) const
{
    if (_excluded.empty()) {
        return groups;
    }
    std::vector<std::vector<Tool::Input>> selected;
    for (std::vector<Tool::Input> const &group : groups) {
        std::vector<Tool::Input> kept;
        for (Tool::Input const &input : group) {
            // A path outside `listed` is kept whatever the patterns say.
            if (listed.count(input.path) == 0 || !excludes(input.path)) {
                kept.push_back(input);
            }
        }
        if (!kept.empty()) {
            selected.push_back(std::move(kept));
        }
    }
    return selected;
}

std::vector<Tool::Input> Phase::
SkipDuplicateBuildFiles(std::vector<Tool::Input> inputs, std::string const &phaseName)
{
    std::vector<Tool::Input> kept;
    std::unordered_set<std::string> seen;
    for (Tool::Input &input : inputs) {
        if (!seen.insert(FSUtil::NormalizePath(input.path)).second) {
            /* Xcode's own words, so that the line reads as it does there. */
            fprintf(stderr, "warning: Skipping duplicate build file in %s build phase: %s\n", phaseName.c_str(), input.path.c_str());
            continue;
        }
        kept.push_back(std::move(input));
    }
    return kept;
}

void Phase::
MergeCompiledSources(std::vector<Tool::Input> *inputs)
{
    std::vector<Tool::Input> kept;
    std::unordered_set<std::string> paths;
    std::unordered_set<std::string> objectNames;
    for (Tool::Input &input : *inputs) {
        std::string path = FSUtil::NormalizePath(input.path);
        if (!paths.insert(path).second) {
            continue;
        }
        std::string name = input.fileNameDisambiguator.value_or(FSUtil::GetBaseNameWithoutExtension(input.path));
        // Compared without case, since Util.c and util.m would share an object file where the file
        // system ignores case. The first keeps its name; the second becomes util- and eight
        // digits.
        if (!objectNames.insert(Lowercase(name)).second) {
            name += "-" + ShortHash(path);
            objectNames.insert(Lowercase(name));
            input.fileNameDisambiguator = name;
        }
        kept.push_back(std::move(input));
    }
    inputs->swap(kept);
}
