#ifndef ninja_Value_h
#define ninja_Value_h

#include <string>

namespace ninja {

/// One value of a Ninja file: either literal text, which must read back
/// unchanged (the writer escapes what the format requires), or an
/// expression, whose `$` references stay references for Ninja to expand.
class Value {
public:
    enum class Kind {
        String,
        Expression,
    };

private:
    Kind _kind;
    std::string _text;

private:
    Value(Kind kind, std::string text) : _kind(kind), _text(std::move(text)) { }

public:
    Kind kind() const { return _kind; }
    std::string const &text() const { return _text; }

public:
    /// Literal text.
    static Value String(std::string text) { return Value(Kind::String, std::move(text)); }
    /// Text in Ninja's own syntax, with `$` references kept.
    static Value Expression(std::string text) { return Value(Kind::Expression, std::move(text)); }

public:
    bool operator==(Value const &other) const { return _kind == other._kind && _text == other._text; }
    bool operator!=(Value const &other) const { return !(*this == other); }
};

}

#endif
