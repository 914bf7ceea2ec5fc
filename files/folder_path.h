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

} // namespace quillory
