/*
 * Turns a specification file into parsed objects. Open resolves and reads the path, detects the
 * property list format and hands each dictionary it finds to Parse, which picks the concrete class
 * from the "Type" key or, without one, from the type its caller passed. Failures are printed to
 * stderr and come back as an empty optional or a null pointer. One bad entry is enough for Open to
 * reject the whole file.
 */
#include <pbxspec/PBX/Specification.h>
#include <pbxspec/PBX/Architecture.h>
#include <pbxspec/PBX/BuildPhase.h>
#include <pbxspec/PBX/BuildSettings.h>
#include <pbxspec/PBX/BuildStep.h>
#include <pbxspec/PBX/BuildSystem.h>
#include <pbxspec/PBX/Compiler.h>
#include <pbxspec/PBX/FileType.h>
#include <pbxspec/PBX/Linker.h>
#include <pbxspec/PBX/PackageType.h>
#include <pbxspec/PBX/ProductType.h>
#include <pbxspec/PBX/Tool.h>
#include <libutil/Filesystem.h>
#include <plist/Format/Any.h>
#include <plist/plist.h>

#include <cstdio>

using pbxspec::PBX::Specification;
using pbxspec::SpecificationType;

// Tells whether a dictionary may be read as the given type. A missing "Type" is accepted, because
// the type can then come from the caller; a name that is not in the table matches nothing.
bool Specification::ParseType(Context const *context, plist::Dictionary const *dictionary, SpecificationType type)
{
    plist::String const *word = dictionary->value<plist::String>("Type");
    if (word == nullptr) {
        return true;
    }
    ext::optional<SpecificationType> named = SpecificationTypes::Parse(std::string(word->value()));
    return named && *named == type;
}

Specification::shared_ptr Specification::Parse(Context const *context, plist::Dictionary const *dictionary, ext::optional<SpecificationType> type)
{
    if (plist::String const *word = dictionary->value<plist::String>("Type")) {
        ext::optional<SpecificationType> named = SpecificationTypes::Parse(std::string(word->value()));
        if (!named) {
            fprintf(stderr, "error: specification type '%s' not supported\n", std::string(word->value()).c_str());
            return nullptr;
        }
        // The type named in the dictionary wins over the argument, which is only a default: an
        // entry saying Linker is read as a linker even if the caller passed Tool.
        type = named;
    } else if (!type) {
        fprintf(stderr, "error: no specification type\n");
        return nullptr;
    }

    // There is no default label, so a compiler can warn when a new enumerator has no case here. A
    // value outside the cases falls through to the null return.
    switch (*type) {
        case SpecificationType::Architecture:
            return PBX::Architecture::Parse(context, dictionary);
        case SpecificationType::BuildPhase:
            return PBX::BuildPhase::Parse(context, dictionary);
        case SpecificationType::BuildSettings:
            return PBX::BuildSettings::Parse(context, dictionary);
        case SpecificationType::BuildStep:
            return PBX::BuildStep::Parse(context, dictionary);
        case SpecificationType::BuildSystem:
            return PBX::BuildSystem::Parse(context, dictionary);
        case SpecificationType::Compiler:
            return PBX::Compiler::Parse(context, dictionary);
        case SpecificationType::FileType:
            return PBX::FileType::Parse(context, dictionary);
        case SpecificationType::Linker:
            return PBX::Linker::Parse(context, dictionary);
        case SpecificationType::PackageType:
            return PBX::PackageType::Parse(context, dictionary);
        case SpecificationType::ProductType:
            return PBX::ProductType::Parse(context, dictionary);
        case SpecificationType::Tool:
            return PBX::Tool::Parse(context, dictionary);
    }
    return nullptr;
}

ext::optional<Specification::vector> Specification::Open(libutil::Filesystem const *filesystem, Context const *context, std::string const &path, ext::optional<SpecificationType> type)
{
    if (path.empty()) {
        fprintf(stderr, "error: empty specification path\n");
        return ext::nullopt;
    }

    std::string resolved = filesystem->resolvePath(path);
    if (resolved.empty()) {
        fprintf(stderr, "error: invalid specification path\n");
        return ext::nullopt;
    }

    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, resolved)) {
        fprintf(stderr, "error: unable to read specification plist\n");
        return ext::nullopt;
    }

    std::unique_ptr<plist::Format::Any> format = plist::Format::Format<plist::Format::Any>::Identify(contents);
    // Owns the whole tree. The dictionary and array pointers below only borrow from it and end
    // with this function, so parsed specifications must copy what they keep.
    std::unique_ptr<plist::Object> root;
    // An unrecognized format leaves root null, so it ends in the same message as content that
    // fails to deserialize.
    if (format != nullptr) {
        root = plist::Format::Format<plist::Format::Any>::Deserialize(contents, *format).first;
    }
    if (root == nullptr) {
        fprintf(stderr, "error: unable to parse specification plist\n");
        return ext::nullopt;
    }

    if (plist::Dictionary const *dictionary = plist::CastTo<plist::Dictionary>(root.get())) {
        shared_ptr specification = Parse(context, dictionary, type);
        if (specification == nullptr) {
            fprintf(stderr, "error: single specification failed to parse\n");
            return ext::nullopt;
        }
        return vector{ specification };
    }

    if (plist::Array const *array = plist::CastTo<plist::Array>(root.get())) {
        // An empty array returns this vector empty, which is a success and differs from nullopt.
        vector specifications;
        size_t errors = 0;
        // The loop goes on after a bad entry so that one run reports the problems of the whole
        // array. With three entries and one failure, two objects are built, but the count of 1
        // still makes the result nullopt.
        for (size_t i = 0; i < array->count(); ++i) {
            plist::Dictionary const *dictionary = array->value<plist::Dictionary>(i);
            if (dictionary == nullptr) {
                fprintf(stderr, "error: specification entry was not a dictionary\n");
                ++errors;
                continue;
            }
            shared_ptr specification = Parse(context, dictionary, type);
            if (specification == nullptr) {
                fprintf(stderr, "error: specification failed to parse\n");
                ++errors;
                continue;
            }
            specifications.push_back(specification);
        }
        if (errors > 0) {
            fprintf(stderr, "error: specification failed to parse, errors %zu\n", errors);
            return ext::nullopt;
        }
        return specifications;
    }

    fprintf(stderr, "error: specification file '%s' does not contain a dictionary nor an array\n", path.c_str());
    return ext::nullopt;
}
