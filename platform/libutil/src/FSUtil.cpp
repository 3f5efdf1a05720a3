/*
 * Takes paths apart and puts them together as plain text; nothing here looks at a disk, so
 * symbolic links are not taken into account. "/" is the only separator. The name and extension
 * queries trim trailing separators and then cut at the last slash or dot. The other rewriting
 * calls mostly split a path into components, edit that list and join it again. Splitting loses the
 * leading slash, so whether the path was absolute travels beside the list as a flag.
 */
#include <libutil/FSUtil.h>

#include <algorithm>
#include <cctype>

namespace libutil {

namespace {

/// The path without trailing separators; a path made only of separators
/// keeps one.
std::string TrimTrailingSeparators(std::string const &path)
{
    // Both "" and "///" give npos here, so the two are told apart below.
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) {
        return path.empty() ? std::string() : std::string("/");
    }
    return path.substr(0, end + 1);
}

// Empty pieces are left out, so "/a//b/" gives "a" and "b", and "/" gives an empty list.
std::vector<std::string> SplitComponents(std::string const &path)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

/// Folds "." and ".." out of a component list. ".." above the root of an
/// absolute path is dropped; a relative path keeps its leading "..".
std::vector<std::string> FoldComponents(std::vector<std::string> const &components, bool absolute)
{
    std::vector<std::string> result;
    for (std::string const &component : components) {
        if (component == ".") {
            continue;
        }
        if (component == "..") {
            // A ".." cancels only a real name before it, never another "..": the relative
            // "a/../../b" gives "..", "b".
            if (!result.empty() && result.back() != "..") {
                result.pop_back();
            } else if (!absolute) {
                result.push_back(component);
            }
            continue;
        }
        result.push_back(component);
    }
    return result;
}

std::string JoinComponents(std::vector<std::string> const &components, bool absolute)
{
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i != 0) {
            result += '/';
        }
        result += components[i];
    }
    // An empty list means the current folder for a relative path, so "a/.." normalizes to "."; an
    // absolute one already holds "/".
    if (result.empty()) {
        result = ".";
    }
    return result;
}

bool EqualIgnoringCase(std::string const &a, std::string const &b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from
    // `b` as `a` has. The casts matter because std::tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}

std::string FSUtil::GetDirectoryName(std::string const &path)
{
    std::string trimmed = TrimTrailingSeparators(path);
    if (trimmed == "/") {
        return trimmed;
    }
    size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    // The slash is kept in the cut so that "/a" gives "/" instead of an empty string; for "a//b"
    // the trim then takes both slashes off.
    return TrimTrailingSeparators(trimmed.substr(0, slash + 1));
}

std::string FSUtil::GetBaseName(std::string const &path)
{
    std::string trimmed = TrimTrailingSeparators(path);
    if (trimmed == "/") {
        return trimmed;
    }
    size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string FSUtil::GetBaseNameWithoutExtension(std::string const &path)
{
    std::string base = GetBaseName(path);
    size_t dot = base.rfind('.');
    // A leading dot marks a hidden name, not an extension, so ".profile" stays whole. ".." needs
    // its own test because its last dot is at index 1.
    if (dot == std::string::npos || dot == 0 || base == "..") {
        return base;
    }
    return base.substr(0, dot);
}

std::string FSUtil::GetFileExtension(std::string const &path)
{
    std::string base = GetBaseName(path);
    size_t dot = base.rfind('.');
    // The result has no dot: "a.tar.gz" gives "gz". A name ending in a dot gives the same empty
    // string as one without an extension.
    if (dot == std::string::npos || dot == 0) {
        return std::string();
    }
    return base.substr(dot + 1);
}

bool FSUtil::IsFileExtension(std::string const &path, std::string const &extension, bool insensitive)
{
    std::string actual = GetFileExtension(path);
    return insensitive ? EqualIgnoringCase(actual, extension) : actual == extension;
}

bool FSUtil::IsFileExtension(std::string const &path, std::initializer_list<std::string> const &extensions, bool insensitive)
{
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string const &extension) {
        return IsFileExtension(path, extension, insensitive);
    });
}

std::string FSUtil::NormalizePath(std::string const &path)
{
    if (path.empty()) {
        return path;
    }
    bool absolute = IsAbsolutePath(path);
    return JoinComponents(FoldComponents(SplitComponents(path), absolute), absolute);
}

// Unlike NormalizePath, this keeps "..", since folding "link/.." could name another folder when
// "link" is a symbolic link. "a/./b/../c" becomes "a/b/../c".
std::string FSUtil::TidyPath(std::string const &path)
{
    if (path.empty()) {
        return path;
    }
    std::vector<std::string> components = SplitComponents(path);
    components.erase(std::remove(components.begin(), components.end(), "."), components.end());
    return JoinComponents(components, IsAbsolutePath(path));
}

std::vector<std::string> FSUtil::NormalizePathComponents(std::string const &path)
{
    return FoldComponents(SplitComponents(path), IsAbsolutePath(path));
}

std::string FSUtil::ResolveRelativePath(std::string const &path, std::string const &base)
{
    // An absolute path comes back untouched, not normalized.
    if (IsAbsolutePath(path)) {
        return path;
    }
    if (path.empty()) {
        return NormalizePath(base);
    }
    return NormalizePath(base + "/" + path);
}

// A relative target counts from the folder holding the link, and is joined without folding: "../x"
// read from "a/l" gives "a/../x".
std::string FSUtil::ResolveLinkTarget(std::string const &target, std::string const &link)
{
    if (IsAbsolutePath(target)) {
        return target;
    }
    std::string folder = GetDirectoryName(link);
    if (folder.empty()) {
        return target;
    }
    return folder == "/" ? folder + target : folder + "/" + target;
}

std::string FSUtil::GetRelativePath(std::string const &path, std::string const &base)
{
    std::string target = path;
    // A relative path is taken as already counted from an absolute base, so both sides start at
    // the root.
    if (!IsAbsolutePath(path) && IsAbsolutePath(base)) {
        target = ResolveRelativePath(path, base);
    } else if (IsAbsolutePath(path) && !IsAbsolutePath(base)) {
        /* No common root to walk from. */
        return NormalizePath(path);
    }

    std::vector<std::string> to = NormalizePathComponents(target);
    std::vector<std::string> from = NormalizePathComponents(base);

    size_t common = 0;
    while (common < to.size() && common < from.size() && to[common] == from[common]) {
        ++common;
    }

    // One ".." for each base component past the shared part, then the rest of the target: "/a/b/c"
    // seen from "/a/d" shares one component and gives "../b/c". Equal paths give ".".
    std::vector<std::string> steps(from.size() - common, "..");
    steps.insert(steps.end(), to.begin() + common, to.end());
    return JoinComponents(steps, false);
}

bool FSUtil::IsAbsolutePath(std::string const &path)
{
    return !path.empty() && path[0] == '/';
}

}
