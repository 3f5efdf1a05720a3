#ifndef dependency_LinkResolver_h
#define dependency_LinkResolver_h

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace libutil { class Filesystem; }

namespace dependency {

/// Follows the symbolic links of paths as far as they exist, so that two
/// paths naming one file compare equal: a script's declared output (which
/// the script may not have made yet) and a path a step read it by. Each
/// component is looked at in turn: a link is replaced by what it holds
/// (a relative one taken against the link's folder), ".." steps up from
/// where the links led, and from the first component that is missing (or
/// lies below a file) on, the rest of the path is kept as it is. A path
/// with a component that leads through more links than the system
/// follows (a loop) is kept as it is. Folders are looked at once for each
/// resolver, so a resolver is for one run: a link made or changed after
/// it looked is not seen.
class LinkResolver {
public:
    /// The number of links followed for one path before it counts as a loop.
    static constexpr size_t MaximumLinksFollowed = 40;

private:
    struct Walked {
        std::string path;
        bool exists;
        bool loop;
    };

private:
    libutil::Filesystem const *_filesystem;
    std::unordered_map<std::string, Walked> _folders;

public:
    explicit LinkResolver(libutil::Filesystem const *filesystem);

public:
    /// The absolute `path` with its links followed, in normal form; a
    /// relative path in normal form only.
    std::string resolve(std::string const &path);
    /// Each of `paths` resolved.
    std::vector<std::string> resolve(std::vector<std::string> const &paths);

private:
    Walked const &folder(std::string const &path);
    Walked below(Walked const &parent, std::string const &name) const;
    Walked walk(std::string const &start, std::vector<std::string> pending) const;
};

}

#endif
