#pragma once

#include "settings/key_store.h"
#include "settings/registry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillory {

/// The key that holds the punctuation set as its default value, under HKEY_CURRENT_USER.
inline constexpr const char* kSettingsKey = "Software\\Quillory";
/// The six characters of the picker, in the fixed order of its boxes (CheckBox1 to CheckBox6).
inline constexpr std::string_view kPunctuationCharacters = ",.;!-'";
/// The set while no choice is stored.
inline constexpr std::string_view kNoPunctuationChoice = "?";

/// The states of the picker's boxes, CheckBox1 to CheckBox6.
using PunctuationBoxes = std::array<bool, 6>;

/// The start-up load: switches `registry` to HKEY_CURRENT_USER and opens the settings key without
/// creating it; when it opens, returns its default value read as a string (missing or empty: "")
/// and closes the key, otherwise returns "?". Raises KeyStoreError for a value of another type.
std::string LoadPunctuationSet(Registry& registry);

/// The punctuation set stored by the window, for tools that have no window: the default value of the
/// settings key under HKEY_CURRENT_USER. Nothing when no choice is stored: no store file, no settings key,
/// no default value, or the "no choice yet" marker "?". Raises KeyStoreError when the store exists but
/// cannot be read or parsed, or holds the value with another type.
///
/// Unlike LoadPunctuationSet, a stored empty string is returned as the empty set, a missing value is no
/// choice, and the store only has to be readable, not writable.
std::optional<std::string> StoredPunctuationChoice(KeyStores& stores);

/// The set made from the boxes: the character of each checked box, in the fixed order.
std::string PunctuationSetFromBoxes(const PunctuationBoxes& boxes);

/// The boxes for a set: a box is checked when its character occurs anywhere in the set.
PunctuationBoxes BoxesFromPunctuationSet(std::string_view punctuationSet);

/// The save button: first replaces `punctuationSet` with the set made from the boxes, then opens
/// (creating it when missing) the settings key under HKEY_CURRENT_USER with a registry object of its
/// own and writes the set as the default value. Raises KeyStoreError "Failed to set data for ''"
/// when the write fails; `punctuationSet` holds the new choice even then.
void SavePunctuationChoice(KeyStores& stores, const PunctuationBoxes& boxes, std::string& punctuationSet);

} // namespace quillory
