#include "settings/list_order_setting.h"

#include "settings/key_store_error.h"
#include "settings/punctuation_setting.h"

namespace quillory {

namespace {

constexpr const char* kNaturalText = "natural";
constexpr const char* kNameText = "name";

} // namespace

bool StoredNaturalOrder(KeyStores& stores)
{
    const std::optional<StoredValue> value =
        stores.Store(RootKey::CurrentUser).ReadValue(kSettingsKey, kListOrderValue);
    return ValueAsString(value, kListOrderValue) == kNaturalText;
}

void SaveNaturalOrder(KeyStores& stores, bool natural)
{
    KeyStore& store = stores.Store(RootKey::CurrentUser);
    // The settings key's default value is the punctuation set, and a key without one reads as the
    // empty set: a new key says that no set was chosen yet.
    if (!store.OpenKey(kSettingsKey, false) &&
        !(store.OpenKey(kSettingsKey, true) &&
          store.WriteString(kSettingsKey, "", std::string(kNoPunctuationChoice))))
        throw KeyStoreError::FailedToSetData(kListOrderValue);
    if (!store.WriteString(kSettingsKey, kListOrderValue, natural ? kNaturalText : kNameText))
        throw KeyStoreError::FailedToSetData(kListOrderValue);
}

} // namespace quillory
