/*
 * Keeps a value as a list of entries, each either literal text or a reference whose name is itself
 * a value. Copies of a reference entry share one counted block, which the last holder deletes, so
 * copying is cheap and the block must not be changed once shared. Joining and comparing work on
 * the entries and never parse text again.
 */
#include <pbxsetting/Value.h>

#include "ReferenceName.h"

#include <utility>

namespace pbxsetting {

namespace {

// Splits the name ahead of time when it is fixed text, so that entries sharing the block share the
// split too. Null means the name is not a single literal, so its text is not known yet.
std::shared_ptr<ReferenceName const> SplitPlainName(Value const &name)
{
    auto const &entries = name.entries();
    if (entries.empty()) {
        return std::make_shared<ReferenceName const>(ReferenceName::Split(std::string()));
    }
    if (entries.size() == 1 && entries.front().kind() == Value::Entry::Kind::Literal) {
        return std::make_shared<ReferenceName const>(ReferenceName::Split(*entries.front().text()));
    }
    return nullptr;
}

}

Value::Entry::Entry(std::string const &text) :
    _text(text),
    _reference(nullptr)
{
}

Value::Entry::Entry(std::string &&text) :
    _text(std::move(text)),
    _reference(nullptr)
{
}

Value::Entry::Entry(std::shared_ptr<Value const> const &name)
{
    // A null name becomes an empty value, so a reference entry's name can be dereferenced without
    // a test.
    std::shared_ptr<Value const> held = name != nullptr ? name : std::make_shared<Value const>();
    std::shared_ptr<ReferenceName const> split = SplitPlainName(*held);
    _reference = new Reference { { 1 }, std::move(held), std::move(split) };
}

Value::Entry::Entry(Entry const &other) :
    _text(other._text),
    _reference(other._reference)
{
    // Relaxed order is enough here: `other` already holds the block, so the count cannot reach
    // zero meanwhile.
    if (_reference != nullptr) {
        _reference->count.fetch_add(1, std::memory_order_relaxed);
    }
}

Value::Entry::Entry(Entry &&other) noexcept :
    _text(std::move(other._text)),
    _reference(other._reference)
{
    other._reference = nullptr;
}

Value::Entry &Value::Entry::operator=(Entry const &other)
{
    // The copy takes its share before this entry gives up its own, which keeps self-assignment
    // sound.
    Entry copy(other);
    return *this = std::move(copy);
}

/* The two swap: what this entry held goes with `other`. */
Value::Entry &Value::Entry::operator=(Entry &&other) noexcept
{
    _text.swap(other._text);
    std::swap(_reference, other._reference);
    return *this;
}

Value::Entry::~Entry()
{
    // The release half publishes this holder's use of the block, and the acquire half lets the
    // last holder see every other's before deleting it.
    if (_reference != nullptr && _reference->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete _reference;
    }
}

std::shared_ptr<Value const> const &Value::Entry::name() const
{
    // Allocated once and not freed, so the returned reference stays valid even during static
    // destruction.
    static std::shared_ptr<Value const> const *none = new std::shared_ptr<Value const>();
    return _reference != nullptr ? _reference->name : *none;
}

bool Value::Entry::operator==(Entry const &other) const
{
    if (kind() != other.kind()) {
        return false;
    }
    if (_reference == nullptr) {
        return _text == other._text;
    }
    // The pointer tests come first to spare shared names the recursive comparison.
    return _reference == other._reference || _reference->name == other._reference->name ||
           *_reference->name == *other._reference->name;
}

Value::Value()
{
}

Value::Value(std::vector<Entry> entries) :
    _entries(std::move(entries))
{
}

// References are always written with parentheses, so a value parsed from "${A}/$B" gives
// "$(A)/$(B)".
std::string Value::raw() const
{
    std::string result;
    for (Entry const &entry : _entries) {
        if (entry.kind() == Entry::Kind::Literal) {
            result += *entry.text();
        } else {
            result += "$(";
            result += entry.name()->raw();
            result += ")";
        }
    }
    return result;
}

Value Value::operator+(Value const &other) const
{
    std::vector<Entry> entries = _entries;
    entries.reserve(_entries.size() + other._entries.size());

    auto next = other._entries.begin();
    // Literals that meet at the seam are merged into one entry: "a" + "b$(C)" holds "ab" and the
    // reference, just as parsing "ab$(C)" would, so the two compare equal.
    if (!entries.empty() && next != other._entries.end() &&
        entries.back().kind() == Entry::Kind::Literal && next->kind() == Entry::Kind::Literal) {
        entries.back().appendText(*next->text());
        ++next;
    }
    entries.insert(entries.end(), next, other._entries.end());
    return Value(std::move(entries));
}

bool Value::operator==(Value const &other) const
{
    return _entries == other._entries;
}

Value Value::String(std::string const &text)
{
    // Empty text gives no entries rather than one empty literal, which would compare unequal to
    // `Empty()`.
    if (text.empty()) {
        return Value();
    }
    return Value({ Entry(text) });
}

Value Value::Variable(std::string const &name)
{
    auto nameValue = std::make_shared<Value const>(std::vector<Entry>({ Entry(name) }));
    return Value({ Entry(nameValue) });
}

Value const &Value::Empty()
{
    static Value const *empty = new Value();
    return *empty;
}

}
