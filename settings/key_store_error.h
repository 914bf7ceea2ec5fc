#pragma once

#include <stdexcept>
#include <string>

namespace quillory {

/// A failure of the key store that ends the handler and reaches the error box; the message is the
/// text the user reads, e.g. "Failed to set data for ''".
class KeyStoreError : public std::runtime_error
{
public:
    explicit KeyStoreError(const std::string& message) : std::runtime_error(message) {}

    /// "Failed to set data for '<name>'": a string value could not be written.
    static KeyStoreError FailedToSetData(const std::string& valueName);
    /// "Invalid data type for '<name>'": a value read as a string holds another type.
    static KeyStoreError InvalidDataType(const std::string& valueName);
    /// "The file <file> cannot be read (line N: <reason>); it was left unchanged".
    static KeyStoreError Unreadable(const std::string& file, std::size_t line, const std::string& reason);
    /// "Cannot read the settings file '<file>': <reason>": the file exists but could not be read at
    /// all, e.g. "Permission denied", "not a regular file", "larger than 1 MiB".
    static KeyStoreError CannotReadFile(const std::string& file, const std::string& reason);
    /// "The program's path '<path>' cannot be put into the folder menu command: <reason>".
    static KeyStoreError UnsafeProgramPath(const std::string& path, const std::string& reason);
};

} // namespace quillory
