#ifndef prereqconv_OutputState_h
#define prereqconv_OutputState_h

#include <string>
#include <vector>

namespace prereqconv {

/*
 * What a script's declared outputs hold, as far as a step reading them can
 * tell: for each path and everything below a folder, what it is, the size
 * and modification time of a file with a digest of its bytes, and the text
 * of a symbolic link with what it names. A file put back older, another
 * file of the same size and time, or a link to another file all differ.
 *
 * Each entry also keeps where the file stood (its device, inode and status
 * change time), only so that a file that did not move is not read again:
 * a file rewritten with the same bytes and time is the same.
 */
class OutputState {
private:
    std::string _text;

public:
    OutputState() = default;
    explicit OutputState(std::string text) : _text(std::move(text)) {}

public:
    /// The state of `outputs` now, reusing the digests of `previous` for
    /// files that did not move since.
    static OutputState Read(std::vector<std::string> const &outputs, OutputState const &previous);

    /// Whether a reader of the outputs would find what it found then.
    bool same(OutputState const &other) const;

    /// The bytes that hold the state, as a mark keeps it.
    std::string const &text() const { return _text; }
};

}

#endif
