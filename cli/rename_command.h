#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quillory {

/// Runs quillory-rename with the arguments (without the program name), writing the renames to out
/// and the messages to err. Returns the exit status: 0 the walk ran to its end, 1 it stopped at a
/// forbidden name or a conversion error, 2 a usage error or a folder that cannot be entered.
/// storedPunctuation gives the set that --remove punctuation uses when --punctuation is not given;
/// it is asked only then, and an error it throws is reported with status 2.
int RunRenameCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const std::function<std::string()>& storedPunctuation);

/// A name as printed: backslashes doubled, control characters and bytes that are not UTF-8 as
/// \xNN, so every name stays on its line and can be told apart.
std::string PrintableName(const std::string& name);

} // namespace quillory
