#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace quillory {

/// Reads the regular file `path` piece by piece into `take`, its facts into `info`, or tells why it
/// cannot be read. A FIFO or a device is refused before it is read, so that nothing waits on it;
/// a link is followed. Whatever `take` throws ends the reading and goes on to the caller.
std::optional<std::string> ReadRegularFile(const std::string& path,
                                           const std::function<void(std::string_view)>& take,
                                           struct stat& info);

} // namespace quillory
