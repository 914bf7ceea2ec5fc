#pragma once

#include <string>
#include <string_view>

namespace quillory {

/// The path of `name` inside `folder`: joined by one "/", none added after a folder that ends in
/// one (the root).
inline std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.ends_with('/'))
        path += '/';
    path += name;
    return path;
}

/// The folder part of a path: "." for a bare name, "/" for an entry of the root, else everything
/// before the last "/".
inline std::string FolderOfPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

} // namespace quillory
