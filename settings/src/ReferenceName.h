#ifndef pbxsetting_ReferenceName_h
#define pbxsetting_ReferenceName_h

#include <cstddef>
#include <string>
#include <vector>

namespace pbxsetting {

/// An operation written after the setting name of a reference ("$(X:lower)").
struct Modifier {
    enum class Kind {
        Dir,
        File,
        Base,
        Suffix,
        StandardizePath,
        Lower,
        Upper,
        Quote,
        Identifier,
        RFC1034Identifier,
        Unknown,
    };

    Kind kind;
    /// The modifier as written, for the warning about an unknown one.
    std::string text;

    static Modifier Named(std::string const &text);
    /// Applies the modifier to `value` in place; an unknown modifier prints
    /// its warning and leaves the text unchanged.
    void apply(std::string *value) const;
};

/// The text of a reference's name split at ":" into the setting name and its
/// modifiers, with the hash that level lookups use.
struct ReferenceName {
    /// The whole name text, modifiers included.
    std::string text;
    /// The part before the first ":".
    std::string setting;
    size_t hash;
    std::vector<Modifier> modifiers;
    /// Whether the whole text is "inherited".
    bool inherited;

    static ReferenceName Split(std::string const &text);
};

}

#endif
