/*
 * Converts the picker's six boxes to a string of characters and back, and keeps that string as the
 * default value of the settings key. Box i belongs to character i of kPunctuationCharacters, so
 * both conversions rely on the same order. Saving updates the caller's set first and the store
 * after it.
 */
#include "settings/punctuation_setting.h"

namespace quillory {

std::string LoadPunctuationSet(Registry& registry)
{
    registry.SetRootKey(RootKey::CurrentUser);
    if (!registry.OpenKey(kSettingsKey, false))
        return std::string(kNoPunctuationChoice);
    std::string set = registry.ReadString("");
    registry.CloseKey();
    return set;
}

std::optional<std::string> StoredPunctuationChoice(KeyStores& stores)
{
    const std::optional<StoredValue> value = stores.Store(RootKey::CurrentUser).ReadValue(kSettingsKey, "");
    if (!value)
        return std::nullopt;
    std::string set = ValueAsString(value, "");
    if (set == kNoPunctuationChoice)
        return std::nullopt;
    return set;
}

std::string PunctuationSetFromBoxes(const PunctuationBoxes& boxes)
{
    std::string set;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // With the first and the fourth box checked, the set becomes ",!".
        if (boxes[i])
            set += kPunctuationCharacters[i];
    }
    return set;
}

PunctuationBoxes BoxesFromPunctuationSet(std::string_view punctuationSet)
{
    PunctuationBoxes boxes{};
    // Characters other than the six, such as the marker "?", check no box.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = punctuationSet.find(kPunctuationCharacters[i]) != std::string_view::npos;
    return boxes;
}

void SavePunctuationChoice(KeyStores& stores, const PunctuationBoxes& boxes, std::string& punctuationSet)
{
    punctuationSet = PunctuationSetFromBoxes(boxes);
    Registry registry(stores, RootKey::CurrentUser);
    registry.OpenKey(kSettingsKey, true); // a failed open shows as the write's error
    registry.WriteString("", punctuationSet);
}

} // namespace quillory
