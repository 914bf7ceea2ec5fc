#include "settings/key_store_error.h"

namespace quillory {

KeyStoreError KeyStoreError::FailedToSetData(const std::string& valueName)
{
    return KeyStoreError("Failed to set data for '" + valueName + "'");
}

KeyStoreError KeyStoreError::InvalidDataType(const std::string& valueName)
{
    return KeyStoreError("Invalid data type for '" + valueName + "'");
}

KeyStoreError KeyStoreError::Unreadable(const std::string& file, std::size_t line, const std::string& reason)
{
    return KeyStoreError("The file " + file + " cannot be read (line " + std::to_string(line) + ": " +
                         reason + "); it was left unchanged");
}

KeyStoreError KeyStoreError::CannotReadFile(const std::string& file, const std::string& reason)
{
    return KeyStoreError("Cannot read the settings file '" + file + "': " + reason);
}

KeyStoreError KeyStoreError::UnsafeProgramPath(const std::string& path, const std::string& reason)
{
    return KeyStoreError("The program's path '" + path +
                         "' cannot be put into the folder menu command: " + reason);
}

} // namespace quillory
