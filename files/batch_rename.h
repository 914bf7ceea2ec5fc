#pragma once

#include "files/file_list.h"
#include "files/file_system.h"
#include "files/refusal_reason.h"
#include "rules/build_new_name.h"
#include "rules/rename_options.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillory {

struct BatchReport;
struct EntryResult;

/// What a batch tells and asks as it goes. Every method does nothing by default: the window, the
/// command line, the preview and the tests implement only what they need.
class BatchEvents
{
public:
    virtual ~BatchEvents() = default;
    /// The batch is under way (true) or over (false), however it ended: the hourglass.
    virtual void SetWaitCursor(bool /*on*/) {}
    /// The walk starts over `total` entries.
    virtual void WalkStarted(std::size_t /*total*/) {}
    /// One entry's outcome, as soon as it is known: for a real run, right after its move.
    virtual void EntryDone(const EntryResult& /*entry*/) {}
    /// Asked before each entry: true ends the walk there, with nothing more moved.
    virtual bool StopRequested() { return false; }
    /// Whether the report keeps the results of renamed and unchanged files too, as the window
    /// needs them; otherwise it only counts them (the command line prints each as it comes).
    virtual bool KeepsEveryResult() const { return true; }
    /// The walk stopped at `entry`, whose new name holds a forbidden character; returns when the
    /// user has seen it.
    virtual void ShowForbiddenName(const EntryResult& /*entry*/) {}
    /// Tells which files kept their names and why, or that the folder could not be read whole;
    /// called by RunBatchRename only when something of the kind happened.
    virtual void ShowKeptNames(const BatchReport& /*report*/) {}
};

/// SetWaitCursor(true) for the life of a scope, and SetWaitCursor(false) however it ends.
class WaitCursor
{
public:
    explicit WaitCursor(BatchEvents& events) : m_events(events) { m_events.SetWaitCursor(true); }
    ~WaitCursor() { m_events.SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    BatchEvents& m_events;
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
    /// N when `target` is the numbered variant «stem (N).ext» of a taken new name, else 0.
    std::uint64_t number = 0;
};

/// True for the outcomes of a file that was to be renamed and kept its name.
inline bool KeptItsName(const EntryResult& entry)
{
    return entry.outcome == EntryOutcome::Taken || entry.outcome == EntryOutcome::Refused;
}

/// The whole walk: one result per entry reached, in list order, but for the renamed and unchanged
/// files of a walk whose events keep only the others.
struct BatchReport
{
    std::vector<EntryResult> entries;
    /// Renamed and unchanged files that have no result in `entries`.
    std::size_t renamedNotKept = 0;
    std::size_t unchangedNotKept = 0;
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
    /// A plan (PlanBatch) that foresaw every move from the folder's listing and facts alone, the
    /// file system showing nothing of an entry that could refuse its move (FolderFacts::
    /// entriesForeseen): what the server of a share would say of each file was not asked.
    bool entriesForeseen = false;

    /// The walk stopped at a file of the list: one whose new name holds a forbidden character, or
    /// one whose text is not a number. That file is neither renamed nor left unreached.
    bool StoppedAtAFile() const { return !completed && !stopped; }
    bool StoppedAtForbiddenName() const { return StoppedAtAFile() && !notANumber; }
    std::size_t Renamed() const;
    /// Files reached that kept their names (Taken or Refused).
    std::size_t NotRenamed() const;
    /// Files the walk never came to because it stopped: those after the file it stopped at, or
    /// from the one before which it was asked to stop.
    std::size_t NotReached() const { return listed - Reached(); }
    /// The entries the walk came to, the one it stopped at included.
    std::size_t Reached() const { return entries.size() + renamedNotKept + unchangedNotKept; }
};

/// The walk over the names of a list, against a folder: the real one for a run, an in-memory
/// picture for a dry run, so that both are the same code. It stops at a forbidden name and at a
/// conversion error, and reports both instead of throwing. A new name that no file system takes
/// (empty, "." or ".."), that would hide the file (it begins with "."), or that is longer than
/// the folder's limit is refused before any move is tried.
/// The names must stay valid until the walk returns. Each name is built by `builder` with its
/// place in the list, its place across a recursive run (from `runStart`) and the facts its steps
/// ask for, read from `folder` once a file; a step that makes no name for a file (its date is
/// missing, its pattern ran too long) leaves the file Refused with that reason.
BatchReport WalkBatch(std::span<const std::string_view> names, const NameBuilder& builder,
                      FolderState& folder, BatchEvents* events = nullptr, std::size_t runStart = 0);
/// The walk of the main window's mode alone, as NormalisedOptions gives it.
BatchReport WalkBatch(std::span<const std::string_view> names, const RenameOptions& options,
                      FolderState& folder, BatchEvents* events = nullptr);
BatchReport WalkBatch(const std::vector<std::string>& names, const RenameOptions& options,
                      FolderState& folder, BatchEvents* events = nullptr);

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
    NameLimit NameMax() override { return m_facts.nameLimit; }
    /// The facts of the real file, asked of `source` (the folder pictured), so that a plan reads
    /// what a run reads; none without a source.
    FileFacts Facts(const std::string& name, FactNeeds needs) override;
    void ForwardFactsTo(FolderState* source) { m_factSource = source; }

private:
    std::string Key(const std::string& name) const;

    std::unordered_map<std::string, EntryKind> m_entries;
    FolderFacts m_facts;
    EntryRefusal m_entryRefusal;
    FolderState* m_factSource = nullptr;
};

/// Whether a batch moves files or only foresees what a run would do.
enum class BatchKind { Run, DryRun };

/// The steps of a batch around its walk.
struct BatchSteps
{
    BatchKind kind = BatchKind::Run;
    /// Re-read the list before the walk (the window); otherwise the list as last read is walked.
    bool readFirst = true;
    /// Re-read the list after a real run, so that it shows the new names (the window). The command
    /// line reads nothing after its walk: what the walk told is the whole truth.
    bool readAfter = true;
    /// The place across a recursive run of the list's first name: the names of the folders
    /// walked before this one.
    std::size_t runStart = 0;
};

/// A batch over the list's folder: reads the list (readFirst), walks its entries in list order
/// building each new name, and moves every file to its new name or a free numbered variant of it
/// (Run), or foresees each move against a picture of the folder that knows what the real folder
/// refuses (DryRun, which changes nothing on disk). The walk uses the options as NormalisedOptions
/// gives them; the caller's texts are left as they are. A walk that stops at a forbidden name
/// tells it; then the list is re-read (Run with readAfter). Throws IoError when the folder cannot
/// be entered (nothing touched then). SetWaitCursor(false) comes however it ends.
BatchReport RunBatch(const NameBuilder& builder, FileList& list, FileSystem& fileSystem, BatchEvents& events,
                     BatchSteps steps = {});
/// RunBatch of the main window's mode alone, as NormalisedOptions gives it.
BatchReport RunBatch(const RenameOptions& options, FileList& list, FileSystem& fileSystem,
                     BatchEvents& events, BatchSteps steps = {});

/// The steps of RunBatch before its walk, for a caller that walks the names elsewhere (the
/// window, on a worker thread): reads the list (readFirst) and enters its folder. Throws IoError
/// when the folder cannot be entered.
void StartBatch(FileList& list, FileSystem& fileSystem, const BatchSteps& steps = {});

/// The steps of RunBatch after its walk: notes the list's failed reading in the report, tells a
/// forbidden name that stopped the walk, and re-reads the list after a real run (readAfter).
void FinishBatch(BatchReport& report, FileList& list, BatchEvents& events, const BatchSteps& steps = {});

/// What the rename button's batch tells at its end: the files that kept their names, if any did
/// (or the folder's failed reading), and the ConversionError that stopped the walk, if one did,
/// thrown for the error box.
void ReportBatchEnd(const BatchReport& report, BatchEvents& events);

/// The rename button's batch: RunBatch, then ReportBatchEnd.
void RunBatchRename(const RenameOptions& options, FileList& list, FileSystem& fileSystem,
                    BatchEvents& events);

/// The walk of a dry run over `names`, against a picture of the folder `fileSystem` holds, read
/// now: what a run would do, with nothing moved. The dry run of RunBatch and the preview both come
/// here. `refusal` answers what moving an entry would get for the entry itself; by default the
/// file system's MoveRefusalOf.
BatchReport PlanBatch(std::span<const std::string_view> names, const NameBuilder& builder,
                      FileSystem& fileSystem, BatchEvents* events = nullptr,
                      FolderPicture::EntryRefusal refusal = {}, std::size_t runStart = 0);
BatchReport PlanBatch(std::span<const std::string_view> names, const RenameOptions& options,
                      FileSystem& fileSystem, BatchEvents* events = nullptr,
                      FolderPicture::EntryRefusal refusal = {});

/// PlanBatch over `names` in `folder` (an absolute path), through a descriptor of that folder of
/// its own: it uses no state of the process, so it may run on another thread while the window
/// works on. The refusals of the listed files are asked ahead (RefusalsAhead). A folder that
/// cannot be entered gives an empty picture and its errno as readError.
BatchReport PlanBatchInFolder(const std::string& folder, const std::vector<std::string>& names,
                              const NameBuilder& builder, BatchEvents* events = nullptr);
BatchReport PlanBatchInFolder(const std::string& folder, const std::vector<std::string>& names,
                              const RenameOptions& options, BatchEvents* events = nullptr);

} // namespace quillory
