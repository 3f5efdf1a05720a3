/*
 * The makefile reader is a byte-at-a-time state machine over four states:
 * between rules, in a rule's target, after the colon and inside a comment.
 * A byte counts as escaped when the byte just before it is a backslash; only
 * an escaped "#", "%", blank or line feed is decoded, every other escaped
 * byte keeps its backslash. Compilers write a "$" in a path as "$$", so a
 * doubled dollar inside a target or a prerequisite reads as one; a lone "$"
 * is kept as it stands.
 *
 * What the writer writes must read back, and it writes ":" and "%" in paths
 * as they stand (so does every compiler, for Ninja): "%" is an ordinary
 * byte, and after the rule's colon a ":" within a word is part of the path.
 * Only a ":" that ends a word there (a second rule colon, as in "a: b: c")
 * makes the text not valid.
 */

#include <dependency/MakefileDependencyInfo.h>

#include <libutil/Escape.h>

using dependency::DependencyInfo;
using dependency::MakefileDependencyInfo;

MakefileDependencyInfo::
MakefileDependencyInfo()
{
}

std::string MakefileDependencyInfo::
serialize() const
{
    std::string result;
    bool first = true;
    for (DependencyInfo const &rule : _dependencyInfo) {
        if (!first) {
            result += "\n\n";
        }
        first = false;

        bool firstOutput = true;
        for (std::string const &output : rule.outputs()) {
            if (!firstOutput) {
                result += " ";
            }
            firstOutput = false;
            result += libutil::Escape::Makefile(output);
        }
        result += ":";
        for (std::string const &input : rule.inputs()) {
            result += " \\\n  ";
            result += libutil::Escape::Makefile(input);
        }
    }
    return result;
}

namespace {

enum class State {
    Start,
    Target,
    Prerequisites,
    Comment,
};

/* White space in the default locale, the line feed excluded. */
bool
IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

class Reader {
private:
    State _state = State::Start;
    std::string _word;
    DependencyInfo _rule;
    std::vector<DependencyInfo> _rules;

public:
    /* False when the text is not valid. `endsWord` tells whether the next
     * byte ends a word here (a blank, a line feed or the end of the text). */
    bool
    unescaped(char c, bool endsWord)
    {
        switch (_state) {
            case State::Start:
                if (c == '#') {
                    _state = State::Comment;
                } else if (c == '\n' || IsBlank(c)) {
                    /* Stay. */
                } else if (c == ':') {
                    return false;
                } else {
                    _word.assign(1, c);
                    _state = State::Target;
                }
                return true;
            case State::Target:
                if (c == '#' || c == '\n') {
                    return false;
                } else if (IsBlank(c)) {
                    /* Blanks inside a target are skipped. */
                } else if (c == ':') {
                    _rule.outputs().push_back(std::move(_word));
                    _word.clear();
                    _state = State::Prerequisites;
                } else {
                    _word.push_back(c);
                }
                return true;
            case State::Prerequisites:
                if (c == '#') {
                    _state = State::Comment;
                } else if (c == '\n') {
                    endOfLine();
                } else if (IsBlank(c)) {
                    finishWord();
                } else if (c == ':' && endsWord) {
                    return false;
                } else {
                    _word.push_back(c);
                }
                return true;
            case State::Comment:
                if (c == '\n') {
                    endOfLine();
                }
                return true;
        }
        return false;
    }

    void
    escaped(char c)
    {
        switch (_state) {
            case State::Start:
                /* A backslash always leaves the start state, so nothing is
                 * escaped here; read the byte as it stands. */
                (void)unescaped(c, false);
                return;
            case State::Target:
            case State::Prerequisites:
                if (c == '\n') {
                    /* In a target the line goes on and the backslash stays. */
                    if (_state == State::Prerequisites) {
                        if (!_word.empty()) {
                            _word.pop_back();
                        }
                        finishWord();
                    }
                } else if (c == '#' || c == '%' || IsBlank(c)) {
                    if (!_word.empty()) {
                        _word.back() = c;
                    } else {
                        _word.push_back(c);
                    }
                } else {
                    _word.push_back(c);
                }
                return;
            case State::Comment:
                return;
        }
    }

    /* False when the text is not valid. */
    bool
    finish()
    {
        switch (_state) {
            case State::Target:
                return false;
            case State::Prerequisites:
            case State::Comment:
                endOfLine();
                return true;
            case State::Start:
                return true;
        }
        return false;
    }

    /* Whether a "$$" here is a path's dollar sign (anywhere but in a comment). */
    bool
    takesDollar() const
    {
        return _state != State::Comment;
    }

    void
    dollar()
    {
        if (_state == State::Start) {
            _word.clear();
            _state = State::Target;
        }
        _word.push_back('$');
    }

    std::vector<DependencyInfo> &rules() { return _rules; }

private:
    void
    finishWord()
    {
        if (!_word.empty()) {
            _rule.inputs().push_back(std::move(_word));
            _word.clear();
        }
    }

    void
    endOfLine()
    {
        finishWord();
        _state = State::Start;
        if (!_rule.outputs().empty()) {
            _rules.push_back(std::move(_rule));
            _rule = DependencyInfo();
        }
    }
};

}

ext::optional<MakefileDependencyInfo> MakefileDependencyInfo::
Deserialize(std::string const &contents)
{
    Reader reader;
    for (size_t i = 0; i < contents.size(); ++i) {
        char c = contents[i];
        if (i > 0 && contents[i - 1] == '\\') {
            reader.escaped(c);
        } else if (c == '$' && i + 1 < contents.size() && contents[i + 1] == '$' && reader.takesDollar()) {
            reader.dollar();
            ++i;
        } else if (!reader.unescaped(c, i + 1 == contents.size() || contents[i + 1] == '\n' || IsBlank(contents[i + 1]))) {
            return ext::nullopt;
        }
    }
    if (!reader.finish()) {
        return ext::nullopt;
    }

    MakefileDependencyInfo result;
    result._dependencyInfo = std::move(reader.rules());
    return result;
}

std::string MakefileDependencyInfo::
LeftOutWarning(std::string const &path, size_t unreadable, std::string const &made, size_t others)
{
    return "warning: ninja cannot read the character '" + libutil::Escape::Printable(path.substr(unreadable, 1)) + "' of the path '" +
        libutil::Escape::Printable(path) + "' back from a depfile" + LeftOutEnding(others, made);
}

std::string MakefileDependencyInfo::
LeftOutEnding(size_t others, std::string const &made)
{
    std::string nor = others > 0 ? ", nor " + std::to_string(others) + (others == 1 ? " other path" : " other paths") : std::string();
    return nor + ": a change to " + (others > 0 ? "those files" : "that file") + " does not make " + libutil::Escape::Printable(made) + " again\n";
}
