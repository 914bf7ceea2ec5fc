/*
 * Words the key store's errors: each factory function puts the user's sentence together and passes
 * it, with its kind and the parts it was made from, to the one private constructor.
 */
#include "settings/key_store_error.h"

namespace quillory {

KeyStoreError::KeyStoreError(Kind kind, const std::string& message, const std::string& subject,
                             std::size_t line, const std::string& reason)
    : std::runtime_error(message), m_kind(kind), m_subject(subject), m_line(line), m_reason(reason)
{
}

KeyStoreError KeyStoreError::FailedToSetData(const std::string& valueName)
{
    return {Kind::FailedToSetData, "Failed to set data for '" + valueName + "'", valueName, 0, {}};
}

KeyStoreError KeyStoreError::InvalidDataType(const std::string& valueName)
{
    return {Kind::InvalidDataType, "Invalid data type for '" + valueName + "'", valueName, 0, {}};
}

KeyStoreError KeyStoreError::Unreadable(const std::string& file, std::size_t line, const std::string& reason)
{
    return {Kind::Unreadable,
            "The file " + file + " cannot be read (line " + std::to_string(line) + ": " + reason +
                "); it was left unchanged",
            file, line, reason};
}

KeyStoreError KeyStoreError::CannotReadFile(const std::string& file, const std::string& reason)
{
    // The line stays 0, since the failure concerns the file as a whole.
    return {Kind::CannotReadFile, "Cannot read the settings file '" + file + "': " + reason, file, 0, reason};
}

KeyStoreError KeyStoreError::UnsafeProgramPath(const std::string& path, const std::string& reason)
{
    return {Kind::UnsafeProgramPath,
            "The program's path '" + path + "' cannot be put into the folder menu command: " + reason, path,
            0, reason};
}

} // namespace quillory
