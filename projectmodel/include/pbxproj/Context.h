#ifndef pbxproj_Context_h
#define pbxproj_Context_h

#include <pbxproj/PBX/Object.h>

#include <plist/Keys/Unpack.h>
#include <plist/plist.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pbxproj {

namespace PBX {
class Project;
class FileReference;
class ReferenceProxy;
class Group;
class VariantGroup;
class NativeTarget;
class AggregateTarget;
class LegacyTarget;
class TargetDependency;
class ContainerItemProxy;
class BuildFile;
class BuildRule;
class HeadersBuildPhase;
class SourcesBuildPhase;
class ResourcesBuildPhase;
class FrameworksBuildPhase;
class CopyFilesBuildPhase;
class ShellScriptBuildPhase;
class AppleScriptBuildPhase;
class RezBuildPhase;
}

namespace XC {
class BuildConfiguration;
class ConfigurationList;
class VersionGroup;
}

/// The object dictionary stored under `identifier` in `objects` when its
/// "isa" is exactly `isa`; null otherwise (also for an empty `isa`).
plist::Dictionary const *PlistDictionaryGetPBXObject(plist::Dictionary const *objects, std::string_view identifier, char const *isa);

/// Reads `key` through `unpack` as an identifier string (marking it read and
/// recording a type error when it is no string) and gives the object
/// dictionary it names when that has the kind `isa`; null otherwise. The
/// identifier read is stored in `identifier` when that is given.
plist::Dictionary const *PlistDictionaryGetIndirectPBXObject(plist::Dictionary const *objects, plist::Keys::Unpack *unpack, std::string const &key, char const *isa, std::string *identifier = nullptr);

/// The state of one project-file load: the objects table, the project being
/// made and one cache per class from identifier to object. Every reference
/// in the file is turned into a shared object here, created once per
/// identifier and entered in its cache before it is read, so a reference
/// back to an object under construction gives that same object and
/// reference cycles end.
///
/// Nesting is bounded as well: an object whose reading would start more
/// than `MaximumDepth` reads deep is refused (its read fails, with a
/// warning), so a hostile chain of references cannot exhaust the stack.
class Context {
public:
    /// Names the class of the objects a read makes. The objects themselves
    /// are kept in one table of the context, keyed by their dictionary in
    /// the objects table (an identifier names exactly one, and a pointer is
    /// cheaper to hash than the text); a dictionary's "isa" decides its
    /// class, so it never holds objects of two.
    template<typename T>
    struct Cache {
    };

    /// How many object reads may be under way inside one another.
    static int const MaximumDepth;

private:
    /// Once the project is made, the objects made are cached by identifier
    /// in its identifier map, apart from those whose read failed
    /// (`_failed`); the project itself, and objects read while there is no
    /// project, are cached by dictionary.
    std::unordered_set<PBX::Object const *> _failed;
    std::unordered_map<plist::Dictionary const *, std::shared_ptr<PBX::Object>> _madeElsewhere;

public:
    /// The objects table of the file; not owned.
    plist::Dictionary const *objects;
    /// The project being loaded; set when the root object is registered.
    std::shared_ptr<PBX::Project> project;

    Cache<PBX::Project> projects;
    Cache<PBX::FileReference> fileReferences;
    Cache<PBX::ReferenceProxy> referenceProxies;
    Cache<PBX::Group> groups;
    Cache<PBX::VariantGroup> variantGroups;
    Cache<PBX::NativeTarget> nativeTargets;
    Cache<PBX::AggregateTarget> aggregateTargets;
    Cache<PBX::LegacyTarget> legacyTargets;
    Cache<PBX::TargetDependency> targetDependencies;
    Cache<PBX::ContainerItemProxy> containerItemProxies;
    Cache<PBX::BuildFile> buildFiles;
    Cache<PBX::BuildRule> buildRules;
    Cache<PBX::HeadersBuildPhase> headersBuildPhases;
    Cache<PBX::SourcesBuildPhase> sourcesBuildPhases;
    Cache<PBX::ResourcesBuildPhase> resourcesBuildPhases;
    Cache<PBX::FrameworksBuildPhase> frameworksBuildPhases;
    Cache<PBX::CopyFilesBuildPhase> copyFilesBuildPhases;
    Cache<PBX::ShellScriptBuildPhase> shellScriptBuildPhases;
    Cache<PBX::AppleScriptBuildPhase> appleScriptBuildPhases;
    Cache<PBX::RezBuildPhase> rezBuildPhases;
    Cache<XC::BuildConfiguration> buildConfigurations;
    Cache<XC::ConfigurationList> configurationLists;
    Cache<XC::VersionGroup> versionGroups;

private:
    int _depth;
    std::vector<std::unique_ptr<plist::Keys::Seen>> _seenKeys;
    plist::Dictionary *_releasable;
    std::unordered_set<std::string> _reported;

public:
    Context();
    ~Context();
    Context(Context const &) = delete;
    Context &operator=(Context const &) = delete;

public:
    /// The object dictionary stored under `identifier`, with its "isa" text
    /// in `isa`; null when the table holds no dictionary there or its "isa"
    /// is no string. For references that accept several kinds: one lookup,
    /// then the kinds compared in order.
    plist::Dictionary const *lookup(std::string_view identifier, std::string_view *isa) const;

    /// The object dictionary stored under `identifier` when its class is
    /// `isa`; null otherwise.
    plist::Dictionary const *lookup(std::string_view identifier, char const *isa) const;

    /// `key` read through `unpack` as a reference to an object of `T`'s kind.
    template<typename T>
    plist::Dictionary const *indirect(plist::Keys::Unpack *unpack, std::string const &key, std::string *identifier) const
    {
        return get<T>(unpack->cast<plist::String>(key), identifier);
    }

    /// An element of an array of references, as an object of `T`'s kind;
    /// null for an element that is no string or names no such object.
    template<typename T>
    plist::Dictionary const *get(plist::Object const *element, std::string *identifier) const
    {
        plist::String const *string = plist::CastTo<plist::String>(element);
        if (string == nullptr) {
            return nullptr;
        }
        if (identifier != nullptr) {
            identifier->assign(string->value());
        }
        return lookup(string->value(), T::IsaName());
    }

    /// The object of `T` for `identifier`, whose dictionary in the objects
    /// table is `dictionary`: the cached one when there is one (even while
    /// it is still being read), else a new one, registered, cached and read
    /// from `dictionary`. Empty when that read fails (the object then leaves
    /// the cache but stays registered with the project).
    template<typename T>
    std::shared_ptr<T> parseObject(Cache<T> *, std::string const &identifier, plist::Dictionary const *dictionary)
    {
        bool mapped;
        std::shared_ptr<PBX::Object> made = cached(identifier, dictionary, &mapped);
        if (made != nullptr) {
            return std::strcmp(made->isaName(), T::IsaName()) == 0 ? std::static_pointer_cast<T>(made) : nullptr;
        }
        if (!enter(identifier)) {
            return nullptr;
        }
        std::shared_ptr<T> object = std::make_shared<T>();
        if (!mapped) {
            _madeElsewhere[dictionary] = object;
        }
        cacheObject(object, identifier);
        bool parsed = object->parseObject(*this, dictionary);
        leave();
        if (!parsed) {
            if (mapped) {
                _failed.insert(object.get());
            } else {
                _madeElsewhere.erase(dictionary);
            }
            return nullptr;
        }
        release(identifier, dictionary);
        return object;
    }

    /// Lets the load give back the memory of each object's dictionary as
    /// soon as that object is read: `table` is the objects table itself
    /// (what `objects` points to), owned by the caller and changed by the
    /// load. A read object's dictionary is emptied (it stays in the table;
    /// class lookups then take the "isa" of the object made of it); nothing
    /// reads the rest again, as an object is read once and then comes from
    /// the cache. A failed read keeps everything, so that a later reference
    /// may read it again.
    void releaseReadObjects(plist::Dictionary *table) { _releasable = table; }

    /// Gives `object` its identifier and enters it in the project's
    /// identifier map; the first project registered becomes `project`.
    void cacheObject(std::shared_ptr<PBX::Object> const &object, std::string const &identifier);

    /// An empty set of consumed keys for the object being read at the
    /// current depth; reused by the next object read at that depth.
    plist::Keys::Seen *seenKeys();

    /// Writes to standard error each line of `text` (a key reader's
    /// messages, each ending in a line end) that this load has not written
    /// yet: a key is reported once per kind of object that carries it, not
    /// once per object.
    void report(std::string const &text);

private:
    /// The object cached for `identifier`, read from `dictionary`, or
    /// null; `mapped` says whether it is cached in the project's map.
    std::shared_ptr<PBX::Object> cached(std::string_view identifier, plist::Dictionary const *dictionary, bool *mapped) const;
    void release(std::string const &identifier, plist::Dictionary const *dictionary);
    bool enter(std::string const &identifier);
    void leave() { _depth--; }
};

}

#endif
