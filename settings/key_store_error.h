#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quillory {

/// A failure of the key store that ends the handler and reaches the error box; the message is the
/// text the user reads, e.g. "Failed to set data for ''". The kind and the parts the message is
/// made of let a window word it in the user's language.
class KeyStoreError : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        FailedToSetData,
        InvalidDataType,
        Unreadable,
        CannotReadFile,
        UnsafeProgramPath
    };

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

    Kind ErrorKind() const { return m_kind; }
    /// The value name, the file or the program path that the message names; "" for Other.
    const std::string& Subject() const { return m_subject; }
    /// The line of an unreadable file, counted from 1; 0 for the other kinds.
    std::size_t Line() const { return m_line; }
    /// Why the file or path was refused; "" for the kinds without a reason.
    const std::string& Reason() const { return m_reason; }

private:
    KeyStoreError(Kind kind, const std::string& message, const std::string& subject, std::size_t line,
                  const std::string& reason);

    Kind m_kind = Kind::Other;
    std::string m_subject;
    std::size_t m_line = 0;
    std::string m_reason;
};

} // namespace quillory
