#pragma once

#include <string>

namespace quillory {

/// The one operation that a run applies; None passes every name through unchanged.
enum class RenameMode { None, LetterCase, Removal, Replacement, Addition, NumberShift };
/// The last mode: a new mode goes after it in RenameMode and takes its place here, so that code
/// that goes through every mode (the tests) counts it.
inline constexpr RenameMode LastRenameMode = RenameMode::NumberShift;
/// How many modes there are, None included: their values are 0 to RenameModeCount - 1.
inline constexpr int RenameModeCount = static_cast<int>(LastRenameMode) + 1;

/// Values of RenameOptions::CaseStyle (the item index of the letter-case list).
enum CaseStyleValue : int { FirstWordCapital = 0, EachWordCapital = 1, AllUpper = 2, AllLower = 3 };
/// Values of RenameOptions::RemovalKind.
enum RemovalKindValue : int { RepeatedSpaces = 0, EdgeSpaces = 1, LeadingDigits = 2, ChosenPunctuation = 3 };
/// Values of RenameOptions::AddPlace.
enum AddPlaceValue : int { AtStart = 0, AtEnd = 1, AfterCharacter = 2 };
/// Values of RenameOptions::ShiftDirection; any value other than Increase decreases.
enum ShiftDirectionValue : int { Increase = 0, Decrease = 1 };

/// The settings of one rename run. Texts are UTF-8 as typed, untrimmed; integer fields hold the
/// item index of their list, and a value out of range makes its operation change nothing.
struct RenameOptions
{
    RenameMode Mode = RenameMode::None;
    int CaseStyle = FirstWordCapital;
    int RemovalKind = RepeatedSpaces;
    std::string SearchText;
    std::string ReplacementText;
    bool MatchCase = true;
    int AddPlace = AtStart;
    std::string AddText;
    std::string AddPositionText;
    int ShiftDirection = Increase;
    std::string ShiftFromText = "0";
    bool KeepExtension = true;
    bool NumberOnCollision = true;
    /// The characters that ChosenPunctuation deletes; "?" when the user never chose.
    std::string Punctuation = "?";

    friend bool operator==(const RenameOptions&, const RenameOptions&) = default;
};

/// Whether a run trims the position text before it uses it: Addition after character N reads it.
bool TrimsPositionText(const RenameOptions& options);

/// The options as a run uses them: the position text of Addition after character N with codes 0
/// to 32 cut from both ends (as edge spaces are removed from a name), and an empty threshold of
/// NumberShift read as "0". Every other field is passed through unchanged.
RenameOptions NormalisedOptions(RenameOptions options);

} // namespace quillory
