#ifndef ninja_Writer_h
#define ninja_Writer_h

#include <ninja/Value.h>
#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace ninja {

/// Writes a Ninja build file construct by construct.
///
/// Literal values are escaped so that Ninja reads back exactly the text
/// given: in paths `$`, blanks and `:`; in binding values `$` and leading
/// blanks. A `|` in a path, which Ninja has no escape for, is written as a
/// reference to the variable `ninja_writer_bar`, which the file then binds
/// to `|` first; no other binding may take that name. The format has no
/// way to carry a line feed, carriage return or NUL byte inside a value, a
/// path or a comment, and names of rules and variables are limited to
/// letters, digits, `_`, `.` and `-`: a construct that would need either
/// is refused, and the first such refusal makes `serialize` fail, so a
/// broken file is never produced.
class Writer {
public:
    using Binding = std::pair<std::string, Value>;

private:
    std::string _text;
    std::string _error;
    bool _usesBar = false;

public:
    Writer();

public:
    /// A comment line; text with a line break is refused.
    void comment(std::string const &text);
    /// An empty line.
    void newline();
    /// A variable binding, indented by `indentation` levels.
    void binding(Binding const &binding, unsigned int indentation = 0);
    /// A rule with its command and further bindings (description, depfile...).
    void rule(std::string const &name, Value const &command, std::vector<Binding> const &bindings = {});
    /// A build statement.
    void build(
        std::vector<Value> const &outputs,
        std::string const &rule,
        std::vector<Value> const &inputs = {},
        std::vector<Binding> const &bindings = {},
        std::vector<Value> const &implicitInputs = {},
        std::vector<Value> const &orderOnlyInputs = {});
    /// Includes another Ninja file in its own scope.
    void subninja(Value const &path);
    /// Includes another Ninja file in the scope of this one.
    void include(Value const &path);

public:
    /// The whole file, or nothing with the reason in `error` when a
    /// construct was refused.
    ext::optional<std::string> serialize(std::string *error = nullptr) const;

private:
    bool fail(std::string const &message);
    bool appendName(std::string const &name, char const *what);
    bool appendPath(Value const &path);
    bool appendBindingValue(Value const &value);
    void appendBindings(std::vector<Binding> const &bindings, unsigned int indentation);
};

}

#endif
