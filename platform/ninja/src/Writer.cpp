/*
 * Builds the text of a Ninja file by appending to `_text`, one construct per call and in call
 * order. The public methods write the fixed syntax and hand names, paths and values to the append
 * helpers, which check and escape them. A refusal goes through `fail`, which records a message but
 * does not stop later calls, so `_text` may hold half a construct from then on. `serialize`
 * therefore looks at `_error` first and gives out the text only when no message was recorded.
 */
#include <ninja/Writer.h>

using ninja::Value;
using ninja::Writer;

namespace {

/* The variable that holds the '|' of paths. */
char const BarVariable[] = "ninja_writer_bar";

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

/* Line breaks and NUL bytes: what no Ninja construct can hold. */
bool HasUnwritable(std::string const &text)
{
    for (char c : text) {
        if (IsLineBreak(c) || c == '\0') {
            return true;
        }
    }
    return false;
}

/* Names of rules and variables: what Ninja's lexer reads as an identifier. */
bool IsNameCharacter(char c)
{
    // The ranges are spelled out, so the answer does not depend on the locale, and bytes outside
    // ASCII are refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// Keeps a message about refused text on one line: a line feed becomes a backslash and an `n`.
// Backslashes already in the text are not doubled, so the result is for reading, not for parsing
// back.
std::string Printable(std::string const &text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n') {
            result += "\\n";
        } else if (c == '\r') {
            result += "\\r";
        } else if (c == '\0') {
            result += "\\0";
        } else {
            result += c;
        }
    }
    return result;
}

}

Writer::Writer()
{
}

bool Writer::
fail(std::string const &message)
{
    // The first message stays; refusals after it change nothing.
    if (_error.empty()) {
        _error = message;
    }
    return false;
}

bool Writer::
appendName(std::string const &name, char const *what)
{
    if (name.empty()) {
        return fail(std::string("empty ") + what + " name");
    }
    // The whole name is checked before any of it is appended.
    for (char c : name) {
        if (!IsNameCharacter(c)) {
            return fail(std::string("invalid ") + what + " name '" + Printable(name) + "'");
        }
    }
    _text += name;
    return true;
}

bool Writer::
appendPath(Value const &path)
{
    if (HasUnwritable(path.text())) {
        return fail("line break or NUL byte in path '" + Printable(path.text()) + "'");
    }
    if (path.kind() == Value::Kind::Expression) {
        _text += path.text();
        return true;
    }
    // An empty literal would leave only blanks between its neighbours, and the statement would
    // silently lose a path.
    if (path.text().empty()) {
        return fail("empty path");
    }
    /* Copy the runs between characters to escape whole. Ninja ends a path
     * at '|' and has no escape for it, but takes it from a variable. */
    std::string const &text = path.text();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // For `a b:c` this appends `a` and `$ `, then `b` and `$:`; the append after the loop adds
        // `c`, giving `a$ b$:c`.
        if (c == '$' || c == ' ' || c == ':') {
            _text.append(text, start, i - start);
            _text += '$';
            _text += c;
            start = i + 1;
        } else if (c == '|') {
            _text.append(text, start, i - start);
            // The braces end the name: without them `a|b` would refer to a variable
            // `ninja_writer_barb`.
            _text += "${" + std::string(BarVariable) + "}";
            _usesBar = true;
            start = i + 1;
        }
    }
    _text.append(text, start, std::string::npos);
    return true;
}

bool Writer::
appendBindingValue(Value const &value)
{
    std::string const &text = value.text();
    if (HasUnwritable(text)) {
        return fail("line break or NUL byte in value '" + Printable(text) + "'");
    }
    if (value.kind() == Value::Kind::Expression) {
        _text += text;
        return true;
    }

    /* Ninja drops the blanks before a value; escape the leading ones. */
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') {
        _text += "$ ";
        ++start;
    }
    // Only `$` is special past the leading blanks. `a$b$` becomes `a$$b$$`, and the last append
    // then adds nothing.
    for (size_t dollar = text.find('$', start); dollar != std::string::npos; dollar = text.find('$', dollar + 1)) {
        _text.append(text, start, dollar - start);
        _text += "$$";
        start = dollar + 1;
    }
    _text.append(text, start, std::string::npos);
    return true;
}

void Writer::
comment(std::string const &text)
{
    if (HasUnwritable(text)) {
        fail("line break or NUL byte in comment '" + Printable(text) + "'");
        return;
    }
    _text += "# " + text + "\n";
}

void Writer::
newline()
{
    _text += "\n";
}

void Writer::
binding(Binding const &binding, unsigned int indentation)
{
    // A second binding of this name could change what the references in paths expand to. The line
    // is still written below, but the recorded message keeps it from being given out.
    if (binding.first == BarVariable) {
        fail("reserved variable name '" + binding.first + "'");
    }
    _text.append(indentation * 2, ' ');
    appendName(binding.first, "variable");
    _text += " = ";
    appendBindingValue(binding.second);
    _text += "\n";
}

void Writer::
appendBindings(std::vector<Binding> const &bindings, unsigned int indentation)
{
    for (Binding const &entry : bindings) {
        binding(entry, indentation);
    }
}

void Writer::
rule(std::string const &name, Value const &command, std::vector<Binding> const &bindings)
{
    _text += "rule ";
    appendName(name, "rule");
    _text += "\n";
    binding({ "command", command }, 1);
    appendBindings(bindings, 1);
}

void Writer::
build(
    std::vector<Value> const &outputs,
    std::string const &rule,
    std::vector<Value> const &inputs,
    std::vector<Binding> const &bindings,
    std::vector<Value> const &implicitInputs,
    std::vector<Value> const &orderOnlyInputs)
{
    if (outputs.empty()) {
        fail("build statement for rule '" + Printable(rule) + "' without outputs");
        return;
    }

    _text += "build";
    for (Value const &output : outputs) {
        _text += " ";
        appendPath(output);
    }
    // Colons inside literal outputs are escaped, so this one ends the list.
    _text += ": ";
    appendName(rule, "rule");
    for (Value const &input : inputs) {
        _text += " ";
        appendPath(input);
    }
    // Inputs after `|` cause a rebuild but stay out of `$in`; those after `||` only have to be
    // built first.
    if (!implicitInputs.empty()) {
        _text += " |";
        for (Value const &input : implicitInputs) {
            _text += " ";
            appendPath(input);
        }
    }
    if (!orderOnlyInputs.empty()) {
        _text += " ||";
        for (Value const &input : orderOnlyInputs) {
            _text += " ";
            appendPath(input);
        }
    }
    _text += "\n";
    appendBindings(bindings, 1);
}

void Writer::
subninja(Value const &path)
{
    _text += "subninja ";
    appendPath(path);
    _text += "\n";
}

void Writer::
include(Value const &path)
{
    _text += "include ";
    appendPath(path);
    _text += "\n";
}

ext::optional<std::string> Writer::
serialize(std::string *error) const
{
    if (!_error.empty()) {
        if (error != nullptr) {
            *error = _error;
        }
        return ext::nullopt;
    }
    /* First, so that every path below reads it. */
    if (_usesBar) {
        // Whether the binding is needed is known only now. It is put before a copy, so `_text`
        // stays as it is and a repeated call gives the same result.
        return std::string(BarVariable) + " = |\n" + _text;
    }
    return _text;
}
