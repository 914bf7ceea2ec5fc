#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillory {

/// Registry value types, numbered as the registry numbers them.
enum ValueType : std::uint32_t {
    kTypeNone = 0,
    kTypeString = 1,       // REG_SZ
    kTypeExpandString = 2, // REG_EXPAND_SZ
    kTypeBinary = 3,       // REG_BINARY
    kTypeDword = 4,        // REG_DWORD
    kTypeMultiString = 7,  // REG_MULTI_SZ
};

/// One value as a key store holds it.
struct StoredValue
{
    std::uint32_t type = kTypeString;
    /// Text form (`isText`): the characters as UTF-8, without the terminating zero.
    /// Binary form: the raw data bytes (strings in UTF-16LE, as a registry export holds them).
    std::string data;
    bool isText = true;

    /// The size of the data as the registry reports it: a text counts its terminating zero.
    std::size_t Size() const { return isText ? data.size() + 1 : data.size(); }

    friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

/// Decodes registry string data stored in binary form: UTF-16LE code units, ending at the first
/// zero unit; a trailing odd byte is dropped and an unpaired surrogate becomes U+FFFD.
std::string DecodeUtf16Le(const std::string& bytes);

/// Reads a value as a string by the registry's rules: missing or of size 0 gives "", a string or
/// expandable string is taken as stored (not expanded) and cut at its first zero character, and any
/// other type raises KeyStoreError "Invalid data type for '<valueName>'".
std::string ValueAsString(const std::optional<StoredValue>& value, const std::string& valueName);

} // namespace quillory
