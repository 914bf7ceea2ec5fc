#pragma once

#include "settings/stored_value.h"

#include <optional>
#include <string>

namespace quillory {

/// The two roots the program uses.
enum class RootKey { CurrentUser, ClassesRoot };

/// The keys under one root. Key paths are relative to the root, parts separated by a backslash,
/// without a leading backslash; key and value names compare ignoring ASCII letter case. Every
/// operation reads the backing store afresh, so changes made through another object are seen.
class KeyStore
{
public:
    virtual ~KeyStore() = default;

    /// Opens a key with full access: true when the key exists (or, with `create`, has been created)
    /// and the store may be written. A store that cannot be parsed raises KeyStoreError.
    virtual bool OpenKey(const std::string& path, bool create) = 0;
    /// The value, or nothing when the key or the value is missing.
    virtual std::optional<StoredValue> ReadValue(const std::string& path, const std::string& name) = 0;
    /// Stores a string value in an existing key; false when the key is missing or the write fails.
    virtual bool WriteString(const std::string& path, const std::string& name, const std::string& value) = 0;
    /// Deletes the key with all its subkeys; true when the key existed and is gone.
    virtual bool DeleteKey(const std::string& path) = 0;
};

/// Hands out the store of each root.
class KeyStores
{
public:
    virtual ~KeyStores() = default;
    virtual KeyStore& Store(RootKey root) = 0;
    /// Removes what earlier versions of the program left under HKEY_CLASSES_ROOT that no longer
    /// belongs there; stores without such remains do nothing.
    virtual void RemoveRetiredEntries() {}
};

} // namespace quillory
