#ifndef prereqconv_DepfileLinks_h
#define prereqconv_DepfileLinks_h

#include <ext/optional.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace libutil { class Filesystem; }

namespace prereqconv {

/// Names paths in a depfile through symbolic links where Ninja cannot
/// take them as they are. Ninja follows a link to what it names, so a
/// path written as "<folder>/<n>/<rest>", where the link "<folder>/<n>"
/// names the absolute path's first part, tells it of every change to the
/// file.
///
/// Two kinds of path go through a link:
///
/// - one that Ninja cannot read back from a depfile: the link names the
///   path up to and including the deepest of its components from which
///   on it cannot be read, so that the rest can ("Ship's/assets/a.txt"
///   becomes "<folder>/0/assets/a.txt", and every other file below
///   "Ship's" shares the link);
/// - one that a later step makes, or that lies below such a path: the
///   link names that path, so Ninja sees no input that a later step
///   produces, which would be a cycle, yet follows the file.
///
/// Links are numbered 0, 1, 2 ... in the order they are first needed, one
/// for each distinct path they name.
class DepfileLinks {
public:
    /// How one path is written: `path`, and the number of the link it goes
    /// through, if any.
    struct Written {
        std::string path;
        ext::optional<size_t> link;
    };

private:
    ext::optional<std::string> _folder;
    std::unordered_set<std::string> _late;
    std::vector<std::string> _targets;
    std::unordered_map<std::string, size_t> _numbers;

public:
    /// `folder`: the absolute folder of the links, none for no links;
    /// `late`: the absolute paths that later steps make.
    DepfileLinks(ext::optional<std::string> const &folder, std::vector<std::string> const &late);

public:
    /// How the absolute `path` is written in the depfile; none when it is
    /// left out: without a usable folder, a path Ninja cannot read or a
    /// path that a later step makes cannot be written.
    ext::optional<Written> write(std::string const &path);

    /// What each link names, by its number.
    std::vector<std::string> const &targets() const { return _targets; }

    /// Makes the folder hold exactly the links needed so far: every
    /// symbolic link in it is removed (nothing else), then the links are
    /// made. A folder that is not there is made only when a link is
    /// needed. For each link, whether it was made.
    std::vector<bool> rewrite(libutil::Filesystem *filesystem) const;

private:
    /// The deepest path that later steps make at or above `path`; empty
    /// when there is none.
    std::string lateAncestor(std::string const &path) const;
};

}

#endif
