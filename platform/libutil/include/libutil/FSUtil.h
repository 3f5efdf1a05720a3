#ifndef libutil_FSUtil_h
#define libutil_FSUtil_h

#include <initializer_list>
#include <string>
#include <vector>

namespace libutil {

/// Pure path-text functions: none of them touches the filesystem. Paths use
/// "/" as the separator.
class FSUtil {
public:
    /// The folder part: "/a/b" gives "/a", "/a" gives "/", "a" gives "",
    /// trailing separators are ignored ("/a/b/" gives "/a").
    static std::string GetDirectoryName(std::string const &path);
    /// The last component: "/a/b" gives "b", "/a/b/" gives "b", "/" gives "/".
    static std::string GetBaseName(std::string const &path);
    /// The last component without its extension: "a.tar.gz" gives "a.tar";
    /// a dot file keeps its name (".profile").
    static std::string GetBaseNameWithoutExtension(std::string const &path);
    /// The extension of the last component without the dot, or empty
    /// ("a.b/c" gives "", ".profile" gives "").
    static std::string GetFileExtension(std::string const &path);
    /// Whether the extension of `path` is `extension` (optionally ignoring case).
    static bool IsFileExtension(std::string const &path, std::string const &extension, bool insensitive = false);
    static bool IsFileExtension(std::string const &path, std::initializer_list<std::string> const &extensions, bool insensitive = false);

    /// Doubled separators, "." and ".." folded; trailing separators dropped.
    /// ".." at the root stays at the root; a relative path keeps leading "..".
    /// "" stays "".
    static std::string NormalizePath(std::string const &path);
    /// Doubled separators and "." folded, trailing separators dropped, as
    /// NormalizePath does, but ".." kept: the folder before it may be a
    /// symbolic link, so only the system can say where it leads. "" stays "".
    static std::string TidyPath(std::string const &path);
    /// Splits a path into its non-empty components.
    static std::vector<std::string> NormalizePathComponents(std::string const &path);
    /// A relative `path` joined to `base` and normalized; an absolute path
    /// is returned unchanged.
    static std::string ResolveRelativePath(std::string const &path, std::string const &base);
    /// What a symbolic link at `link` whose contents are `target` names: an
    /// absolute target as it is, a relative one joined to the link's folder
    /// ("d/l" and "x" give "d/x"; a bare "l" and "x" give "x", which is
    /// relative to the same current folder as the link). Nothing is folded:
    /// ".." after a folder that is itself a link means what the system says.
    static std::string ResolveLinkTarget(std::string const &target, std::string const &link);
    /// `path` relative to the folder `base` (both normalized first), with ".."
    /// steps where needed; "." when they are the same.
    static std::string GetRelativePath(std::string const &path, std::string const &base);
    static bool IsAbsolutePath(std::string const &path);
};

}

#endif
