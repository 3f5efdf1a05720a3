#include <pbxproj/Context.h>
#include <pbxproj/ISA.h>
#include <pbxproj/pbxproj.h>

#include <cstdio>
#include <cstring>

namespace pbxproj {

/* A level of nesting takes under 1 KiB of stack in an optimised build and
 * about 3 KiB with sanitizers, so the deepest load stays within a few MiB
 * of the usual 8 MiB main-thread stack. Real files nest a few dozen levels:
 * a group tree's depth, or two levels (target, dependency) per link of a
 * chain of targets that depend on one another. */
int const Context::MaximumDepth = 1000;

plist::Dictionary const *PlistDictionaryGetPBXObject(plist::Dictionary const *objects, std::string_view identifier, char const *isa)
{
    if (objects == nullptr || isa == nullptr || isa[0] == '\0') {
        return nullptr;
    }
    plist::Dictionary const *object = objects->value<plist::Dictionary>(identifier);
    if (object == nullptr) {
        return nullptr;
    }
    plist::String const *name = object->value<plist::String>("isa");
    if (name == nullptr || name->value() != isa) {
        return nullptr;
    }
    return object;
}

plist::Dictionary const *PlistDictionaryGetIndirectPBXObject(plist::Dictionary const *objects, plist::Keys::Unpack *unpack, std::string const &key, char const *isa, std::string *identifier)
{
    plist::String const *reference = unpack->cast<plist::String>(key);
    if (reference == nullptr) {
        return nullptr;
    }
    if (identifier != nullptr) {
        identifier->assign(reference->value());
    }
    return PlistDictionaryGetPBXObject(objects, reference->value(), isa);
}

plist::Dictionary const *Context::lookup(std::string_view identifier, std::string_view *isa) const
{
    static std::string_view const IsaKey = "isa";
    plist::Dictionary const *object = objects != nullptr ? objects->value<plist::Dictionary>(identifier) : nullptr;
    if (object == nullptr) {
        return nullptr;
    }
    if (plist::String const *name = object->value<plist::String>(IsaKey)) {
        *isa = name->value();
        return object;
    }
    /* A dictionary given back after its object was read. */
    bool mapped;
    std::shared_ptr<PBX::Object> made = cached(identifier, object, &mapped);
    if (made == nullptr) {
        return nullptr;
    }
    *isa = made->isaName();
    return object;
}

plist::Dictionary const *Context::lookup(std::string_view identifier, char const *isa) const
{
    std::string_view found;
    plist::Dictionary const *object = lookup(identifier, &found);
    return object != nullptr && found == isa ? object : nullptr;
}

Context::Context() :
    objects(nullptr),
    _depth(0),
    _releasable(nullptr)
{
}

Context::~Context() = default;

void Context::cacheObject(std::shared_ptr<PBX::Object> const &object, std::string const &identifier)
{
    if (project == nullptr && std::strcmp(object->isaName(), ISA::PBXProject) == 0) {
        project = std::static_pointer_cast<PBX::Project>(object);
    }
    size_t position = objects != nullptr ? objects->position(identifier) : 0;
    if (objects != nullptr && position < objects->count()) {
        /* The identifier shares the text of the table's key. */
        object->setIdentifier(objects->keyText(position));
    } else {
        object->setIdentifier(identifier);
    }
    if (project == object) {
        if (objects != nullptr) {
            project->_objects.reserve(objects->count());
        }
    } else if (project != nullptr) {
        if (object->isaName() == ISA::PBXTargetDependency) {
            project->_dependencies.push_back(std::static_pointer_cast<PBX::TargetDependency>(object));
        } else if (object->isaName() == ISA::PBXFileReference) {
            /* A file reference's read never fails, so every one made is
             * one the project lists; in the order the load met them. */
            project->_fileReferences.push_back(std::static_pointer_cast<PBX::FileReference>(object));
        }
        /* Replaces an earlier object of this identifier, one whose read
         * failed. */
        if (PBX::Object::shared_ptr const &earlier = project->_objects.at(object->identifier())) {
            _failed.erase(earlier.get());
        }
        project->_objects.set(object);
    }
}

std::shared_ptr<PBX::Object> Context::cached(std::string_view identifier, plist::Dictionary const *dictionary, bool *mapped) const
{
    *mapped = project != nullptr;
    if (!*mapped) {
        auto made = _madeElsewhere.find(dictionary);
        return made != _madeElsewhere.end() ? made->second : nullptr;
    }
    if (identifier == project->identifier()) {
        return project;
    }
    std::shared_ptr<PBX::Object> const &made = project->_objects.at(identifier);
    return made != nullptr && _failed.count(made.get()) == 0 ? made : nullptr;
}

plist::Keys::Seen *Context::seenKeys()
{
    size_t depth = static_cast<size_t>(_depth);
    while (_seenKeys.size() <= depth) {
        _seenKeys.push_back(std::make_unique<plist::Keys::Seen>());
    }
    plist::Keys::Seen *seen = _seenKeys[depth].get();
    seen->clear();
    return seen;
}

void Context::report(std::string const &text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        if (_reported.insert(line).second) {
            fwrite(line.data(), 1, line.size(), stderr);
        }
        start = end;
    }
}

void Context::release(std::string const &identifier, plist::Dictionary const *dictionary)
{
    if (_releasable == nullptr) {
        return;
    }
    plist::Dictionary *object = plist::CastTo<plist::Dictionary>(_releasable->value(identifier));
    if (object == dictionary) {
        object->clear();
    }
}

bool Context::enter(std::string const &identifier)
{
    if (_depth >= MaximumDepth) {
        fprintf(stderr, "warning: object '%s' is nested more than %d references deep; not loaded\n", identifier.c_str(), MaximumDepth);
        return false;
    }
    _depth++;
    return true;
}

}
