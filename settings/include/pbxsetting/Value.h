#ifndef pbxsetting_Value_h
#define pbxsetting_Value_h

#include <ext/optional.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace plist { class Object; }

namespace pbxsetting {

class Value;

/// What a reference names, split once when the reference is made so that
/// resolution never scans the text again. Only references whose name holds
/// no nested reference have one; the rest are split after their name is
/// resolved.
struct ReferenceName;

/// Setting text split into literal pieces and references to other settings.
/// A reference's name is itself a value, so names can be built from other
/// settings ("$(LINK_FILE_LIST_$(variant)_$(arch))"). Values are parsed once
/// and then resolved many times (see `Environment`).
class Value {
public:
    /// One piece of a value: a literal text or a reference.
    class Entry {
    public:
        enum class Kind {
            Literal,
            Reference,
        };

    private:
        /* What a reference entry holds: its name, and the name split once
         * when it is plain text. Shared by the copies of the entry, which
         * count their references to it. */
        struct Reference {
            mutable std::atomic<size_t> count;
            std::shared_ptr<Value const> name;
            std::shared_ptr<ReferenceName const> split;
        };

        /* Values are mostly one short literal piece each, so a piece is
         * kept to a string and one pointer: the text of a literal, or the
         * reference of a reference entry (null for a literal). */
        std::string _text;
        Reference const *_reference;

    public:
        /// A literal entry.
        explicit Entry(std::string const &text);
        explicit Entry(std::string &&text);
        /// A reference entry naming the setting `name` (never null).
        explicit Entry(std::shared_ptr<Value const> const &name);
        Entry(Entry const &other);
        Entry(Entry &&other) noexcept;
        Entry &operator=(Entry const &other);
        Entry &operator=(Entry &&other) noexcept;
        ~Entry();

    public:
        Kind kind() const { return _reference != nullptr ? Kind::Reference : Kind::Literal; }
        /// The text of a literal entry; null for a reference.
        std::string const *text() const { return _reference == nullptr ? &_text : nullptr; }
        /// The name of a reference entry; null for a literal.
        std::shared_ptr<Value const> const &name() const;
        /// The pre-split name of a reference whose name is plain text; null
        /// otherwise.
        ReferenceName const *split() const { return _reference != nullptr ? _reference->split.get() : nullptr; }

    public:
        bool operator==(Entry const &other) const;
        bool operator!=(Entry const &other) const { return !(*this == other); }

    private:
        friend class Value;
        void appendText(std::string const &text) { _text += text; }
    };

private:
    std::vector<Entry> _entries;

public:
    /// The empty value.
    Value();
    explicit Value(std::vector<Entry> entries);

public:
    std::vector<Entry> const &entries() const { return _entries; }
    bool empty() const { return _entries.empty(); }

public:
    /// The value written back as text: literal pieces unchanged, every
    /// reference as "$(" name ")".
    std::string raw() const;

    /// The concatenation; a literal piece at the end of this value and one at
    /// the start of `other` merge into one.
    Value operator+(Value const &other) const;

    bool operator==(Value const &other) const;
    bool operator!=(Value const &other) const { return !(*this == other); }

public:
    /// Parses setting text: "$(NAME)", "${NAME}" and "$NAME" are references,
    /// names nest; whatever forms no reference is literal text. Never fails.
    /// References nested deeper than `MaximumNesting` stay literal text.
    static Value Parse(std::string const &text);
    /// One literal piece holding `text` unparsed; the empty text gives the
    /// empty value.
    static Value String(std::string const &text);
    /// One reference to the setting `name`.
    static Value Variable(std::string const &name);
    /// The shared empty value.
    static Value const &Empty();
    /// The value of a property-list object: strings are parsed, booleans and
    /// numbers formatted, arrays of strings joined as a word list. Null gives
    /// the empty value; other kinds print a warning and give the empty value.
    static Value FromObject(plist::Object const *object);

public:
    /// How deeply references may nest inside one another in parsed text.
    static constexpr int MaximumNesting = 64;
};

}

#endif
