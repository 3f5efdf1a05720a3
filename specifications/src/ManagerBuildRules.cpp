/*
 * Loads build rules from a property list and derives further ones from registered specifications.
 * Loaded rules are kept in the manager, while derived rules are built anew for each call and only
 * returned.
 */
#include <pbxspec/Manager.h>
#include <libutil/Filesystem.h>
#include <plist/Format/Any.h>
#include <plist/plist.h>

using pbxspec::Manager;
namespace PBX = pbxspec::PBX;

// Returns false if the file cannot be read, identified or deserialized. A root that is not an
// array adds no rules but still counts as success. Rules are appended, so loading a path twice
// adds its rules twice.
bool Manager::registerBuildRules(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, path)) {
        return false;
    }

    std::unique_ptr<plist::Format::Any> format = plist::Format::Format<plist::Format::Any>::Identify(contents);
    if (format == nullptr) {
        return false;
    }
    auto root = plist::Format::Format<plist::Format::Any>::Deserialize(contents, *format);
    if (root.first == nullptr) {
        return false;
    }

    // Borrowed from root, which must stay alive until the loop ends.
    plist::Array const *rules = plist::CastTo<plist::Array>(root.first.get());
    if (rules == nullptr) {
        return true;
    }

    for (size_t i = 0; i < rules->count(); ++i) {
        plist::Dictionary const *dictionary = rules->value<plist::Dictionary>(i);
        if (dictionary == nullptr) {
            continue;
        }
        PBX::BuildRule::shared_ptr rule = std::make_shared<PBX::BuildRule>();
        rule->parse(dictionary);
        _buildRules.push_back(rule);
    }
    return true;
}

template<typename T>
static void Synthesize(PBX::BuildRule::vector *rules, std::vector<std::shared_ptr<T>> const &specifications)
{
    for (std::shared_ptr<T> const &specification : specifications) {
        // An unset flag counts as false, and without input file types there is nothing for a rule
        // to match.
        if (specification->synthesizeBuildRule().value_or(false) && specification->inputFileTypes()) {
            rules->push_back(std::make_shared<PBX::BuildRule>(*specification->inputFileTypes(), specification->identifier()));
        }
    }
}

// The result lists rules from compilers first, then linkers, then tools.
PBX::BuildRule::vector Manager::synthesizedBuildRules(std::vector<std::string> const &domains) const
{
    PBX::BuildRule::vector rules;
    Synthesize(&rules, compilers(domains));
    Synthesize(&rules, linkers(domains));
    Synthesize(&rules, tools(domains));
    return rules;
}
