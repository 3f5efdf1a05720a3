#ifndef pbxspec_PBX_Specification_h
#define pbxspec_PBX_Specification_h

#include <pbxspec/Context.h>
#include <pbxspec/SpecificationType.h>
#include <ext/optional.h>
#include <plist/Keys/Seen.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace libutil { class Filesystem; }
namespace plist { class Dictionary; }

namespace pbxspec {
namespace PBX {

/// What every kind of specification shares: its identifier, its domain, the
/// base it names with "BasedOn" and a few descriptive texts.
///
/// Each kind reads its dictionary in levels: a class first lets its parent
/// class read the parent's keys on a shared set of consumed keys, then reads
/// its own, and only the most derived level reports keys nobody read.
/// Specifications are immutable once the manager has given them their base.
class Specification {
public:
    typedef std::shared_ptr<Specification> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    shared_ptr _base;
    ext::optional<std::string> _basedOnIdentifier;
    ext::optional<std::string> _basedOnDomain;
    std::string _identifier;
    std::string _domain;
    ext::optional<bool> _isGlobalDomainInUI;
    ext::optional<std::string> _className;
    ext::optional<std::string> _name;
    ext::optional<std::string> _description;
    ext::optional<std::string> _vendor;
    ext::optional<std::string> _version;

protected:
    Specification();
    Specification(Specification const &) = delete;
    Specification &operator=(Specification const &) = delete;

public:
    /// The kind of this class.
    virtual SpecificationType type() const = 0;

    /// Reads this level's keys (after its parent's) into the object. `seen`
    /// collects the keys read by every level; with `check`, keys that no
    /// level read are reported. True when the object was read.
    virtual bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check);

    /// Takes over what this specification leaves unset from `base`. False,
    /// with nothing changed, for an empty base, the object itself or a base
    /// of another kind.
    virtual bool inherit(shared_ptr const &base);

    virtual ~Specification();

public:
    shared_ptr const &base() const { return _base; }
    ext::optional<std::string> const &basedOnIdentifier() const { return _basedOnIdentifier; }
    ext::optional<std::string> const &basedOnDomain() const { return _basedOnDomain; }
    std::string const &identifier() const { return _identifier; }
    std::string const &domain() const { return _domain; }
    ext::optional<bool> const &isGlobalDomainInUI() const { return _isGlobalDomainInUI; }
    ext::optional<std::string> const &className() const { return _className; }
    ext::optional<std::string> const &name() const { return _name; }
    ext::optional<std::string> const &description() const { return _description; }
    ext::optional<std::string> const &vendor() const { return _vendor; }
    ext::optional<std::string> const &version() const { return _version; }

public:
    /// Equal when identifier and domain are equal; nothing else counts.
    bool operator==(Specification const &other) const;
    bool operator!=(Specification const &other) const;

public:
    /// Reads one specification file (dictionary or array root, any
    /// property-list encoding). `type` is the kind of dictionaries without a
    /// "Type" word. Nothing, after an "error: " line, when the file cannot be
    /// used; an array with a bad entry gives nothing at all.
    static ext::optional<vector> Open(libutil::Filesystem const *filesystem, Context const *context, std::string const &path, ext::optional<SpecificationType> type);

    /// Reads one dictionary into the class its "Type" word names (else
    /// `type`). Empty, after an "error: " line, when no kind applies.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary, ext::optional<SpecificationType> type = ext::nullopt);

    /// Whether `dictionary` may be read as `type`: it has no "Type" string,
    /// or that string names exactly `type`.
    static bool ParseType(Context const *context, plist::Dictionary const *dictionary, SpecificationType type);

protected:
    /// The typed entry every concrete class shares: check the kind, create,
    /// and read with a fresh set of consumed keys and checking on.
    template<typename T>
    static std::shared_ptr<T> ParseAs(Context const *context, plist::Dictionary const *dictionary)
    {
        if (!ParseType(context, dictionary, T::Type())) {
            return nullptr;
        }
        std::shared_ptr<T> result = std::shared_ptr<T>(new T());
        plist::Keys::Seen seen;
        if (!result->parse(context, dictionary, &seen, true)) {
            return nullptr;
        }
        return result;
    }
};

}
}

#endif
