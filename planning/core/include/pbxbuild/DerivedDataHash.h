#ifndef pbxbuild_DerivedDataHash_h
#define pbxbuild_DerivedDataHash_h

#include <pbxsetting/Setting.h>

#include <string>
#include <vector>

namespace pbxbuild {

/// The name of the folder below the derived-data directory where a
/// workspace or project builds: its base name and a hash of its path.
class DerivedDataHash {
private:
    std::string _name;
    std::string _hash;

public:
    DerivedDataHash(std::string const &name, std::string const &hash);

public:
    /// The base name of the hashed path without its extension.
    std::string const &name() const { return _name; }
    /// Exactly 28 lower-case letters.
    std::string const &hash() const { return _hash; }

public:
    /// `name`, "-", `hash`.
    std::string derivedDataHash() const;

    /// "SYMROOT" and "OBJROOT" inside the derived-data folder, both still
    /// referring to `DERIVED_DATA_DIR`.
    std::vector<pbxsetting::Setting> overrideSettings() const;

public:
    /// The hash of `path`, taken as it is written (not normalised).
    static DerivedDataHash Create(std::string const &path);
};

}

#endif
