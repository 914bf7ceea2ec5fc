#pragma once

#include "files/file_system.h"
#include "files/undo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory {

/// The first line of every undo log; its last word is the version of the format.
inline constexpr std::string_view UndoLogHeader = "quillory-rename undo log 2";
/// The first line of a log of the first version, whose "try" lines give only the inode number.
inline constexpr std::string_view UndoLogHeaderVersion1 = "quillory-rename undo log 1";
/// The first line of a log of batches over several folders: a "folder" line begins each folder's
/// part, its plan and its moves; otherwise the lines of the second version.
inline constexpr std::string_view UndoLogHeaderFolders = "quillory-rename undo log 3";
/// The longest line a log may hold: a "try" line of two 255-byte names, every byte escaped, and
/// the folder's line of a path of PATH_MAX bytes fit well within it.
inline constexpr std::size_t UndoLogLineLimit = 16384;

/// A name or a folder as one field of an undo log line. Valid UTF-8 stays as it is; '%', space,
/// the control characters (C0, DEL, C1), the bidirectional controls, the line and paragraph
/// separators and every byte that is not part of valid UTF-8 become %XX, one per byte, so that a
/// field holds no space, never breaks its line, and gives back its exact bytes.
std::string EscapeLogField(std::string_view bytes);

/// The bytes a field stands for; nothing when it cannot be one (empty, a raw space or control
/// character, invalid UTF-8, a '%' without two hexadecimal digits after it).
std::optional<std::string> UnescapeLogField(std::string_view field);

/// One move tried in a batch: the file `move.identity` from `move.from` to `move.to`. The identity
/// holds the kind, inode, size and modification time the batch found before the move, with
/// inodeKept set (whether the folder keeps inode numbers is the file system's, asked at the undo);
/// a log of the first version gives only the inode: `inodeOnly` then.
struct LoggedMove
{
    MoveRecord move;
    bool inodeOnly = false;
    /// The empty placeholders the move made for its new name ("hold" and "held" lines), where the
    /// file system has neither the no-replace rename nor hard links: each name with the
    /// placeholder's identity, nothing where the process ended between its making and its record.
    std::vector<std::pair<std::string, std::optional<EntryIdentity>>> placeholders = {};
    friend bool operator==(const LoggedMove&, const LoggedMove&) = default;
};

/// What an undo log holds: the last folder's part, and those of the folders before it.
struct UndoLog
{
    /// The recipe the batch ran, as its recipe file's text (RecipeFileText): the "recipe" lines
    /// after the header. Empty for a log written before logs recorded it; never read back as steps.
    std::string recipe;
    std::optional<std::string> folder; ///< the batch's folder; nothing when the log ends before it
    std::vector<MoveRecord> plan;      ///< the renames the dry run foresaw (for the reader)
    /// Every move that happened, in order; the moves of a change of letter case through a temporary
    /// name as one, from the first name to the last (none where the file went back).
    std::vector<LoggedMove> moves;
    std::optional<LoggedMove> unfinished; ///< the last move tried, when the log ends before its outcome
    /// An undo took back every move already, and said so in an "undone" line at the end.
    bool undone = false;
    /// In a log of several folders, the parts of the folders before the last, in order (each with
    /// its folder, plan, moves and the undos' steps only).
    std::vector<UndoLog> earlier = {};
    /// The steps of undos of the log in this folder (the lines after an "undo" line that names it),
    /// which are never taken back: they tell where an undo cut short left a file. The moves that
    /// happened (a step to a temporary name and the step on from it as one), and each undo's move
    /// tried last when the undo ended before its outcome.
    std::vector<LoggedMove> undoMoves = {};
    std::vector<LoggedMove> undoUnfinished = {};
};

/// A text that is not an undo log, or a whole line of one that is not well formed; the message
/// names the line.
class UndoLogError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Reads an undo log line by line, so that its memory grows with the moves it holds and not with
/// the size of the file. Only whole lines count: a last line without its line end (a log cut short
/// by a crash) is left out, so every prefix of a log reads as the moves it holds and never as
/// others. Names are single entries of the folder (no "/", never "." or ".."), and never hidden
/// ones, which no batch renames or gives (but the temporary names of a change of letter case, where
/// a batch's move from one follows the move to it); a placeholder bears the name its move was to
/// give; the folder an absolute path. "recipe LINE" lines may come between the header and the
/// first folder: each a line of the recipe the batch ran. After an "undo" line, which names the folder of one
/// of the log's parts, the moves are an undo's own steps there (in the second version's form). A line longer
/// than UndoLogLineLimit or holding a NUL byte makes the text no log. Throws UndoLogError.
class UndoLogReader
{
public:
    /// Without `keepPlan`, the plan's lines are checked and left out of the log read.
    explicit UndoLogReader(bool keepPlan = true) : m_keepPlan(keepPlan) {}
    /// The next bytes of the log, in any pieces.
    void Add(std::string_view bytes);
    /// The log read; what follows the last line end is left out.
    UndoLog Finish();

private:
    enum class Next { Header, Folder, PlanOrMove, Move, Outcome };
    void ReadLine(std::string_view line);
    /// The move tried last, its outcome not read, as the unfinished move of the batch or of the undo.
    void LeaveTried();
    [[noreturn]] void Refuse(const std::string& why) const;

    bool m_keepPlan;
    UndoLog m_log;
    Next m_next = Next::Header;
    bool m_version1 = false;
    bool m_severalFolders = false;
    LoggedMove m_tried;
    UndoLog* m_undoPart = nullptr; ///< the part whose undo steps the lines are, after an "undo" line
    std::size_t m_lineNumber = 0;
    std::string m_partial; ///< the bytes of the line not yet ended
};

/// Reads the whole text of an undo log (see UndoLogReader).
UndoLog ReadUndoLog(std::string_view text);

/// Whether the entry a look finds is the file of a logged move: by its identity, or by its inode
/// alone for a log of the first version.
bool IsLoggedFile(const LoggedMove& logged, const EntryIdentity& now);

/// The name of the entry of the folder `fileSystem` holds that is the file of `logged` among the
/// temporary names of a change of letter case (TemporaryNamePrefix), or nothing.
std::optional<std::string> TemporaryNameIn(FileSystem& fileSystem, const LoggedMove& logged);

using IdentityLookup = std::function<std::optional<EntryIdentity>(const std::string& name)>;
using TemporaryLookup = std::function<std::optional<std::string>(const LoggedMove& logged)>;

/// The moves to take back, in the order they happened, as the folder now stands (`identityOf`
/// looks in it), each with the identity its undo must find at the name it gave (or at the temporary
/// name where an undo's case change cut short left it): every move that
/// happened, except those whose file bears its old name again and not the new one (undone
/// already: so a second undo, even of moves that reused a name another move freed, finds nothing
/// to do), and the unfinished move when its file bears the new name and not the old one (the batch
/// ended between the move and its record). A change of letter case on a folder that ignores case
/// goes through a temporary name: when the batch ended between its two steps, `temporaryOf` finds
/// the file under that name, and it goes back from there.
std::vector<MoveRecord> MovesToUndo(const UndoLog& log, const IdentityLookup& identityOf,
                                    const TemporaryLookup& temporaryOf = {});

/// An empty file at a name where a move cut short may have left its placeholder, which the undo
/// cannot prove its own and leaves: `why` says what the proof lacks.
struct LeftPlaceholder
{
    std::string name;
    std::string why;
};

/// Removes the placeholders that the unfinished moves of the log (the batch's, and those of undos
/// cut short) made, as a kill between their making and the move onto them leaves them: each only
/// when it is provably the file the move made: its log (`logIsOwn`: owned by the effective user)
/// recorded its identity in a "held" line, and the name still holds that same empty regular file of
/// one link, which the effective user owns. Returns the empty regular files of one link at such
/// names that it leaves because that proof fails, but not those whose identity proves them
/// another's file.
std::vector<LeftPlaceholder> RemoveLeftPlaceholders(const UndoLog& log, FileSystem& fileSystem,
                                                    bool logIsOwn);

/// Finishes the moves of undos that were cut short between a hard link and the removal of the old
/// name: where the file bears both names, the one the step was moving it from goes.
void RemoveSecondNamesOfCutUndoSteps(const UndoLog& log, FileSystem& fileSystem);

/// Writes an undo log, line by line, each with one write(2) as the batch goes, so that whatever
/// was written survives the end of the process, even by SIGKILL. After the first failure nothing
/// more is written, so the log stays a prefix of a well-formed log.
class UndoLogWriter
{
public:
    UndoLogWriter() = default;
    ~UndoLogWriter();
    UndoLogWriter(const UndoLogWriter&) = delete;
    UndoLogWriter& operator=(const UndoLogWriter&) = delete;

    /// Creates the log file `path` (relative to the folder `baseFolder`, a descriptor), never over
    /// an existing file, folder or link. Returns 0, or the errno (EEXIST when the name is taken).
    int Create(int baseFolder, const std::string& path);
    /// Opens the existing log `path` to write an undo's lines at its end: the regular file of that
    /// device and inode (the one that was read), never through a link. A last line without its line
    /// end, which every reading leaves out, is cut off first, so that the undo's lines stay lines.
    /// Returns 0, or the errno (ESTALE when the path names another file now), which every later
    /// line then fails with.
    int Append(const std::string& path, std::uint64_t device, std::uint64_t inode);
    /// The header, the lines of `recipe` (the text of the recipe the batch runs, RecipeFileText)
    /// each as a "recipe" line, the folder and the plan, then flushed to the disk (the file and,
    /// where the file system allows, its folder entry). False when that failed.
    /// With `severalFolders`, the log takes the parts of several folders (NextFolder).
    bool Start(const std::string& folder, const std::vector<MoveRecord>& plan, bool severalFolders = false,
               std::string_view recipe = {});
    /// The next folder of a log of several folders and its plan, flushed to the disk, before its
    /// first move. False when that failed.
    bool NextFolder(const std::string& folder, const std::vector<MoveRecord>& plan);
    /// "try FROM TO INODE SIZE MTIME KIND": written before the move is attempted.
    bool Try(const std::string& from, const std::string& to, const EntryIdentity& identity);
    /// "hold NAME": a placeholder about to be made for the move tried last.
    bool Hold(const std::string& name);
    /// "held INODE BTIME SIZE MTIME": the placeholder of the last "hold" line, made, before the
    /// move onto it.
    bool Held(const EntryIdentity& identity);
    /// "done" after the move tried last happened, "fail" after it was refused.
    bool Outcome(bool done);
    /// "undo FOLDER": the lines after it, up to the next such line, are an undo's own steps in that
    /// folder (one of the log's "folder" lines, as written there).
    bool Undo(const std::string& folder);
    /// "undone", flushed to the disk: the undo took back every move.
    bool Undone();
    /// Flushes the log to the disk.
    bool Sync();
    /// The errno of the first failure, 0 while every line was written.
    int Error() const { return m_error; }

private:
    bool Write(std::string_view bytes);
    int OpenToAppend(const std::string& path, std::uint64_t device, std::uint64_t inode);

    int m_fd = -1;
    int m_folderFd = -1;
    int m_error = 0;
};

/// What a LoggedFileSystem does once its log cannot be written.
enum class WhenLogFails {
    RefuseMoves,   ///< a batch: no move is tried any more (each is refused with ECANCELED)
    MoveUnrecorded ///< an undo: the moves go on, unrecorded, as they were before undos had records
};

/// The file system of a real batch or undo whose every move is recorded in an undo log: "try"
/// before the move, "done" or "fail" after it; a change of letter case through a temporary name as
/// the moves it is made of, each recorded so. Once the log cannot be written, a batch tries no move
/// any more, so that no file moves without its record. Everything but Move is the wrapped file
/// system's.
class LoggedFileSystem : public FileSystem, private MoveStepRecorder
{
public:
    /// Records the placeholders and steps of the wrapped file system's moves too, while it lives.
    LoggedFileSystem(FileSystem& fileSystem, UndoLogWriter& log,
                     WhenLogFails whenLogFails = WhenLogFails::RefuseMoves);
    ~LoggedFileSystem() override;
    LoggedFileSystem(const LoggedFileSystem&) = delete;
    LoggedFileSystem& operator=(const LoggedFileSystem&) = delete;

    int Move(const std::string& from, const std::string& to) override;
    int RemoveSecondName(const std::string& name, const std::string& other, bool cutShort) override
    {
        return m_fileSystem.RemoveSecondName(name, other, cutShort);
    }
    /// True once a move was refused because the log could not be written.
    bool RefusedAMove() const { return m_refusedAMove; }
    int LogError() const { return m_log.Error(); }

    std::string CurrentFolder() override { return m_fileSystem.CurrentFolder(); }
    void ChangeFolder(const std::string& path) override { m_fileSystem.ChangeFolder(path); }
    std::vector<FolderItem> ReadCurrentFolder() override { return m_fileSystem.ReadCurrentFolder(); }
    int ReadError() const override { return m_fileSystem.ReadError(); }
    FolderFacts CurrentFolderFacts(const std::vector<FolderItem>& items) override
    {
        return m_fileSystem.CurrentFolderFacts(items);
    }
    int MoveRefusalOf(const std::string& name) override { return m_fileSystem.MoveRefusalOf(name); }
    std::optional<EntryIdentity> IdentityOf(const std::string& name) override
    {
        return m_fileSystem.IdentityOf(name);
    }
    bool IsFolder(const std::string& path) override { return m_fileSystem.IsFolder(path); }
    std::optional<EntryKind> Lookup(const std::string& name) override { return m_fileSystem.Lookup(name); }
    NameLimit NameMax() override { return m_fileSystem.NameMax(); }
    FileFacts Facts(const std::string& name, FactNeeds needs) override
    {
        return m_fileSystem.Facts(name, needs);
    }

private:
    bool Placeholder(const std::string& name, const EntryIdentity* identity) override;
    bool Step(const std::string& from, const std::string& to) override;
    void StepOutcome(int error) override;

    /// Whether the move or step goes on after the log line before it was `written` or not.
    bool GoesOn(bool written);

    FileSystem& m_fileSystem;
    UndoLogWriter& m_log;
    WhenLogFails m_whenLogFails;
    bool m_refusedAMove = false;
    std::optional<EntryIdentity> m_identity; ///< of the file moving now
    bool m_tryOpen = false;                  ///< a "try" line waits for its outcome
};

} // namespace quillory
