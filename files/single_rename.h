#pragma once

#include "files/batch_rename.h"
#include "files/file_list.h"
#include "files/file_system.h"

#include <functional>
#include <optional>
#include <string>

namespace quillory {

/// The text that selecting a file puts into the name edit: the selected name, without its
/// extension when keepExtension is on. Nothing when no entry is selected (the edit keeps its text).
std::optional<std::string> NameForEdit(const FileList& list, bool keepExtension);

/// The new name for the typed text: the text as typed, followed by the old name's extension when
/// keepExtension is on.
std::string SingleFileNewName(const std::string& oldName, const std::string& typedText, bool keepExtension);

/// Renames the selected file to the typed name inside currentFolder, never replacing anything,
/// then re-reads the list and selects the entry that bears the new name (the renamed file, or the
/// file that already had that name). Nothing happens without a selection (nothing is returned).
/// Otherwise the outcome: Renamed, Unchanged, or Refused with its reason (NameTaken when another
/// entry bears the name). A typed name that is empty, "." or "..", or holds a "/" or NUL is
/// refused as an invalid name, so the file never leaves its folder; an empty text with the
/// extension kept, which would leave a visible file only its extension as a hidden name, is
/// refused too. Throws IoError from the
/// re-read when the folder has gone; `moveDone` hears the outcome before that re-read, so that a
/// move that happened is known even when the re-read fails.
std::optional<EntryResult> RenameOneFile(FileList& list, FileSystem& fileSystem,
                                         const std::string& currentFolder, const std::string& typedText,
                                         bool keepExtension,
                                         const std::function<void(const EntryResult&)>& moveDone = {});

} // namespace quillory
