#pragma once

#include "settings/key_store.h"

namespace quillory {

/// The value of the settings key (kSettingsKey, under HKEY_CURRENT_USER) that holds the file
/// list's order: "natural" for the natural order, "name" for the alphabetical one.
inline constexpr const char* kListOrderValue = "ListOrder";

/// Whether the user chose the natural order for the file list: the stored order reads "natural".
/// No store file, no settings key, no value or another text: the alphabetical order (false). The
/// store only has to be readable. Raises KeyStoreError when the store exists but cannot be read or
/// parsed, or holds the value with a type other than a string.
bool StoredNaturalOrder(KeyStores& stores);

/// Stores the choice of order in the settings key, creating the key when it is missing. A key
/// created here also gets the punctuation set's "no choice yet" marker "?", so that it still reads
/// as no choice. Raises KeyStoreError "Failed to set data for 'ListOrder'" when the write fails.
void SaveNaturalOrder(KeyStores& stores, bool natural);

} // namespace quillory
