#pragma once

#include "files/file_list.h"
#include "files/file_system.h"
#include "rules/rename_options.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillory {

/// The text of the box that stops a batch at a forbidden new name.
inline constexpr const char* ForbiddenNameMessage = "Введены недопустимые символы: \\ / : * ? \" < > |";

/// What a batch needs of the window: the hourglass, the two edits whose texts it normalises, and
/// the box that stops the walk at a forbidden name.
class BatchView
{
public:
    virtual ~BatchView() = default;
    virtual void SetWaitCursor(bool on) = 0;
    /// Receives the trimmed position text (the edit of the character number).
    virtual void SetPositionText(const std::string& text) = 0;
    /// Receives "0" when the shift's threshold edit was empty.
    virtual void SetShiftFromText(const std::string& text) = 0;
    /// Shows ForbiddenNameMessage and returns when the user has closed it.
    virtual void ShowForbiddenName() = 0;
};

/// What the walk did, or would do, with one entry.
enum class EntryOutcome {
    Renamed,   ///< moved to `target` (the new name, or a numbered variant of it)
    Unchanged, ///< the new name is the old name
    Taken,     ///< the new name is taken and numbering is off: the file keeps its name
    Refused,   ///< the move was refused (a folder bears the name, an impossible name, no rights)
    Forbidden, ///< the new name holds a forbidden character: the walk stopped here
    NotANumber ///< a conversion error: the walk stopped here
};

struct EntryResult
{
    std::string oldName;
    std::string target; ///< the name moved to (Renamed) or tried (Taken, Refused, Forbidden)
    EntryOutcome outcome;
    int error = 0; ///< errno of a refused move
};

/// The whole walk: one result per entry reached, in list order.
struct BatchReport
{
    std::vector<EntryResult> entries;
    /// False when the walk stopped at a forbidden name or a conversion error.
    bool completed = true;
    /// The text that failed to convert, when a conversion error stopped the walk.
    std::optional<std::string> notANumber;
};

/// The walk over the names of a list, against a folder: the real one for a run, an in-memory
/// picture for a dry run, so that both are the same code. It stops at a forbidden name and at a
/// conversion error, and reports both instead of throwing.
BatchReport WalkBatch(const std::vector<std::string>& names, const RenameOptions& options, FolderState& folder);

/// A folder held in memory: the names and kinds of its entries, and moves that behave as the real
/// ones do (never replacing, refusing names no file system takes).
class FolderPicture : public FolderState
{
public:
    explicit FolderPicture(const std::vector<FolderItem>& items, bool writable = true);
    std::optional<EntryKind> Lookup(const std::string& name) override;
    int Move(const std::string& from, const std::string& to) override;

private:
    std::map<std::string, EntryKind> m_entries;
    bool m_writable;
};

/// A whole batch: re-reads the list, walks its entries in list order building each new name,
/// moves every file to its new name (or a free numbered variant of it when numbering is on), shows
/// the forbidden-name box where the walk stops at one, and re-reads the list. Throws IoError when
/// the folder cannot be entered (nothing touched then). The cursor is restored however it ends.
BatchReport RunBatch(const RenameOptions& options, FileList& list, FileSystem& fileSystem, BatchView& view);

/// RunBatch for a list that was read just before (the command line reads its list when it starts):
/// the same walk over the entries as listed and the same re-reading afterwards, without reading
/// the list first.
BatchReport RunBatchOnFreshList(const RenameOptions& options, FileList& list, FileSystem& fileSystem,
                                BatchView& view);

/// The rename button's batch: RunBatch, then the ConversionError that stopped the walk, if one did,
/// is thrown for the error box.
void RunBatchRename(const RenameOptions& options, FileList& list, FileSystem& fileSystem, BatchView& view);

/// What RunBatchRename would do on the list's folder as it is now, changing nothing. The list is
/// re-read first, as the run does; a conversion error ends the report instead of being thrown.
BatchReport DryRunBatchRename(const RenameOptions& options, FileList& list, FileSystem& fileSystem);

} // namespace quillory
