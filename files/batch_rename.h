#pragma once

#include "files/file_list.h"
#include "files/file_system.h"
#include "files/refusal_reason.h"
#include "rules/rename_options.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillory {

/// The text of the box that stops a batch at a forbidden new name.
inline constexpr const char* ForbiddenNameMessage = "Введены недопустимые символы: \\ / : * ? \" < > |";

struct BatchReport;

/// What a batch needs of the window: the hourglass, the two edits whose texts it normalises, the
/// box that stops the walk at a forbidden name, and the box that tells which files kept their names.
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
    /// Tells which files kept their names and why, or that the folder could not be read whole;
    /// called only when something of the kind happened.
    virtual void ShowKeptNames(const BatchReport& report) = 0;
};

/// What the walk did, or would do, with one entry.
enum class EntryOutcome {
    Renamed,   ///< moved to `target` (the new name, or a numbered variant of it)
    Unchanged, ///< the new name is the old name
    Taken,     ///< the new name is taken and numbering is off: the file keeps its name
    Refused,   ///< the file keeps its name for `reason` (a folder bears the name, no rights, ...)
    Forbidden, ///< the new name holds a forbidden character: the walk stopped here
    NotANumber ///< a conversion error: the walk stopped here
};

struct EntryResult
{
    std::string oldName;
    std::string target; ///< the name moved to (Renamed) or tried (Taken, Refused, Forbidden)
    EntryOutcome outcome;
    int error = 0; ///< errno of a refused move, 0 when the walk refused it before trying
    RefusalReason reason = RefusalReason::None; ///< why a Taken or Refused file kept its name
};

/// True for the outcomes of a file that was to be renamed and kept its name.
inline bool KeptItsName(const EntryResult& entry)
{
    return entry.outcome == EntryOutcome::Taken || entry.outcome == EntryOutcome::Refused;
}

/// The whole walk: one result per entry reached, in list order.
struct BatchReport
{
    std::vector<EntryResult> entries;
    /// The number of names the walk was given; entries beyond those reached were not touched.
    std::size_t listed = 0;
    /// False when the walk stopped before its end: at a forbidden name, a conversion error, or a request.
    bool completed = true;
    /// The walk stopped because it was asked to (a signal, a cancel button) before an entry.
    bool stopped = false;
    /// The text that failed to convert, when a conversion error stopped the walk.
    std::optional<std::string> notANumber;
    /// The errno of a failed reading of the folder before the walk (0 when it was read whole).
    int readError = 0;

    bool StoppedAtForbiddenName() const { return !completed && !stopped && !notANumber; }
    std::size_t Renamed() const;
    /// Files reached that kept their names (Taken or Refused).
    std::size_t NotRenamed() const;
    /// Files the walk left untouched because it stopped: the one it stopped at (a forbidden name,
    /// a text that is not a number) and all after it.
    std::size_t NotReached() const { return listed - entries.size() + (completed || stopped ? 0 : 1); }
};

/// Follows a walk as it goes: each outcome as soon as it is known (for a real run, right after the
/// move), and a chance to stop before each entry.
class WalkObserver
{
public:
    virtual ~WalkObserver() = default;
    virtual void EntryDone(const EntryResult& entry) = 0;
    /// Asked before each entry: true ends the walk there, with nothing more moved.
    virtual bool StopRequested() { return false; }
};

/// The walk over the names of a list, against a folder: the real one for a run, an in-memory
/// picture for a dry run, so that both are the same code. It stops at a forbidden name and at a
/// conversion error, and reports both instead of throwing. A new name that no file system takes
/// (empty, "." or ".."), that would hide the file (it begins with "."), or that is longer than
/// the folder's limit is refused before any move is tried.
BatchReport WalkBatch(const std::vector<std::string>& names, const RenameOptions& options,
                      FolderState& folder, WalkObserver* observer = nullptr);

/// A folder held in memory: the names and kinds of its entries, and moves that behave as the real
/// ones do: never replacing, refusing what the facts of the real folder refuse (a read-only or
/// protected folder, names over the limit, letter case ignored where the real one ignores it),
/// and refusing the entries that `entryRefusal` names.
class FolderPicture : public FolderState
{
public:
    using EntryRefusal = std::function<int(const std::string& name)>;
    explicit FolderPicture(const std::vector<FolderItem>& items, FolderFacts facts = {},
                           EntryRefusal entryRefusal = {});
    std::optional<EntryKind> Lookup(const std::string& name) override;
    int Move(const std::string& from, const std::string& to) override;
    std::size_t NameMax() override { return m_facts.nameMax; }

private:
    std::string Key(const std::string& name) const;

    std::map<std::string, EntryKind> m_entries;
    FolderFacts m_facts;
    EntryRefusal m_entryRefusal;
};

/// A whole batch: re-reads the list, walks its entries in list order building each new name,
/// moves every file to its new name (or a free numbered variant of it when numbering is on), shows
/// the forbidden-name box where the walk stops at one, and re-reads the list. Throws IoError when
/// the folder cannot be entered (nothing touched then). The cursor is restored however it ends.
BatchReport RunBatch(const RenameOptions& options, FileList& list, FileSystem& fileSystem, BatchView& view);

/// The rename button's batch: RunBatch; then the files that kept their names are shown, if any
/// did, and the ConversionError that stopped the walk, if one did, is thrown for the error box.
void RunBatchRename(const RenameOptions& options, FileList& list, FileSystem& fileSystem, BatchView& view);

/// What RunBatchRename would do on the list's folder as it is now, changing nothing. The list is
/// re-read first, as the run does; a conversion error ends the report instead of being thrown.
BatchReport DryRunBatchRename(const RenameOptions& options, FileList& list, FileSystem& fileSystem);

/// The walk of a dry run over the list as it was last read, in the current folder, against a
/// picture of that folder with the facts the real run would meet. Nothing is read afterwards.
BatchReport DryRunWalk(const RenameOptions& options, const FileList& list, FileSystem& fileSystem,
                       WalkObserver* observer = nullptr);

/// The walk of a real run over the list as it was last read, in the listed folder, without the
/// re-reading afterwards (the command line needs none): the edits are not touched and no box is shown.
BatchReport RunWalk(const RenameOptions& options, const FileList& list, FileSystem& fileSystem,
                    WalkObserver* observer = nullptr);

} // namespace quillory
