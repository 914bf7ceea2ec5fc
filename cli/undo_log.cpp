#include "cli/undo_log.h"

#include "files/descriptor.h"
#include "files/folder_path.h"
#include "files/no_replace_move.h"
#include "rules/printable_name.h"
#include "rules/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillory {

namespace {

bool NeedsEscape(char32_t c)
{
    return c <= 0x20 || c == 0x7F || c == U'%' || c == 0x2028 || c == 0x2029 || IsInvisibleControl(c);
}

void AppendEscapedByte(std::string& field, unsigned char byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    field += '%';
    field += digits[byte >> 4];
    field += digits[byte & 0xF];
}

std::vector<std::string_view> SplitAtSpaces(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            return fields;
        line.remove_prefix(space + 1);
    }
}

// A name of the folder's own entries: a path of any other shape could reach outside the folder.
std::optional<std::string> EntryName(std::string_view field)
{
    std::optional<std::string> name = UnescapeLogField(field);
    if (!name || *name == "." || *name == ".." ||
        name->find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return std::nullopt;
    return name;
}

// A batch neither renames a file of a hidden name nor gives one.
constexpr const char* HiddenNameRefusal = "a hidden name, which no batch renames or gives";

std::optional<std::uint64_t> UnsignedNumber(std::string_view field)
{
    if (field.empty() || field.size() > 20 || (field.size() > 1 && field[0] == '0'))
        return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (n > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

std::optional<std::int64_t> SignedNumber(std::string_view field)
{
    const bool negative = field.starts_with('-');
    if (negative)
        field.remove_prefix(1);
    const std::optional<std::uint64_t> magnitude = UnsignedNumber(field);
    // The least number has no positive counterpart: its magnitude is one more than the greatest.
    const std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0);
    if (!magnitude || *magnitude > limit)
        return std::nullopt;
    return static_cast<std::int64_t>(negative ? 0 - *magnitude : *magnitude);
}

// "INODE BTIME SIZE MTIME": the part of an identity that a "try" and a "held" line give.
std::string IdentityFields(const EntryIdentity& identity)
{
    return std::to_string(identity.inode) + ' ' + std::to_string(identity.bornNs) + ' ' +
           std::to_string(identity.size) + ' ' + std::to_string(identity.modifiedNs);
}

// The identity of the four fields from `at` (see IdentityFields), its kind left a file; nothing
// when one of them is not a number of its kind.
std::optional<EntryIdentity> IdentityOfFields(const std::vector<std::string_view>& fields, size_t at)
{
    const auto inode = UnsignedNumber(fields[at]);
    const auto born = SignedNumber(fields[at + 1]);
    const auto size = UnsignedNumber(fields[at + 2]);
    const auto modified = SignedNumber(fields[at + 3]);
    if (!inode || !born || !size || !modified)
        return std::nullopt;
    EntryIdentity identity;
    identity.inode = *inode;
    identity.bornNs = *born;
    identity.size = static_cast<std::int64_t>(*size);
    identity.modifiedNs = *modified;
    return identity;
}

std::optional<EntryKind> KindNamed(std::string_view field)
{
    if (field == "file")
        return EntryKind::File;
    if (field == "link")
        return EntryKind::Link;
    return std::nullopt;
}

// Adds a move that happened to `moves`. The two moves of a change of letter case through a
// temporary name are one move from the first name to the last, and none where the file went back to
// its old name.
void AddMove(std::vector<LoggedMove>& moves, LoggedMove logged)
{
    if (!IsTemporaryName(logged.move.from) || moves.empty() || moves.back().move.to != logged.move.from) {
        moves.push_back(std::move(logged));
        return;
    }
    MoveRecord& first = moves.back().move;
    first.to = logged.move.to;
    if (first.to == first.from)
        moves.pop_back();
}

} // namespace

std::string EscapeLogField(std::string_view bytes)
{
    std::string field;
    field.reserve(bytes.size());
    for (const char32_t c : DecodeName(bytes)) {
        if (IsOpaqueByte(c)) {
            AppendEscapedByte(field, static_cast<unsigned char>(c - 0xDC00));
        } else if (NeedsEscape(c)) {
            std::string utf8;
            AppendUtf8(utf8, c);
            for (const char byte : utf8)
                AppendEscapedByte(field, static_cast<unsigned char>(byte));
        } else {
            AppendUtf8(field, c);
        }
    }
    return field;
}

std::optional<std::string> UnescapeLogField(std::string_view field)
{
    if (field.empty() || !IsValidUtf8(field))
        return std::nullopt;
    std::string bytes;
    bytes.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c <= 0x20 || c == 0x7F)
            return std::nullopt;
        if (c != '%') {
            bytes += field[i];
            continue;
        }
        const int high = i + 2 < field.size() ? HexDigitValue(field[i + 1]) : -1;
        const int low = i + 2 < field.size() ? HexDigitValue(field[i + 2]) : -1;
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

void UndoLogReader::Refuse(const std::string& why) const
{
    throw UndoLogError("line " + std::to_string(m_lineNumber) + ": " + why);
}

void UndoLogReader::Add(std::string_view bytes)
{
    for (size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
        ++m_lineNumber;
        if (m_partial.empty()) {
            ReadLine(bytes.substr(0, end));
        } else {
            m_partial.append(bytes.substr(0, end));
            ReadLine(m_partial);
            m_partial.clear();
        }
        bytes.remove_prefix(end + 1);
    }
    // A line is checked as it grows, so that a file of one endless line is refused early.
    if (bytes.find('\0') != std::string_view::npos) {
        ++m_lineNumber;
        Refuse("holds a NUL byte, which no undo log holds");
    }
    if (m_partial.size() + bytes.size() > UndoLogLineLimit) {
        ++m_lineNumber;
        Refuse("longer than any line of an undo log");
    }
    m_partial.append(bytes);
}

void UndoLogReader::ReadLine(std::string_view line)
{
    if (line.size() > UndoLogLineLimit)
        Refuse("longer than any line of an undo log");
    if (line.find('\0') != std::string_view::npos)
        Refuse("holds a NUL byte, which no undo log holds");
    if (m_log.undone)
        Refuse("a line after \"undone\"");
    if (m_next == Next::Header) {
        if (line != UndoLogHeader && line != UndoLogHeaderVersion1 && line != UndoLogHeaderFolders)
            Refuse("not a quillory-rename undo log");
        m_version1 = line == UndoLogHeaderVersion1;
        m_severalFolders = line == UndoLogHeaderFolders;
        m_next = Next::Folder;
        return;
    }
    const std::vector<std::string_view> fields = SplitAtSpaces(line);
    const std::string_view kind = fields[0];
    if (m_undoPart && (kind == "folder" || kind == "plan"))
        Refuse("a \"" + std::string(kind) + "\" line after an \"undo\" line");
    // The next folder's part of a log of several folders: the last one's is read into m_log.
    if (m_severalFolders && kind == "folder" && m_next != Next::Folder) {
        if (m_next == Next::Outcome)
            Refuse("a \"folder\" line before the outcome of the move before it");
        UndoLog part;
        part.folder = std::move(m_log.folder);
        part.plan = std::move(m_log.plan);
        part.moves = std::move(m_log.moves);
        m_log.folder.reset();
        m_log.plan.clear();
        m_log.moves.clear();
        m_log.earlier.push_back(std::move(part));
        m_next = Next::Folder;
    }
    // The recipe the batch ran, line by line, before its first folder.
    // A line of the recipe longer than a log's line goes on in "recipe+" lines.
    if ((kind == "recipe" || kind == "recipe+") && m_next == Next::Folder && m_log.earlier.empty()) {
        const std::optional<std::string> piece =
            fields.size() == 2 ? UnescapeLogField(fields[1]) : std::nullopt;
        if (!piece || piece->find('\n') != std::string::npos)
            Refuse("a \"" + std::string(kind) + "\" line needs a piece of a line of a recipe");
        if (kind == "recipe+" && m_log.recipe.empty())
            Refuse("a \"recipe+\" line without a \"recipe\" line before it");
        if (kind == "recipe+")
            m_log.recipe.pop_back();
        m_log.recipe += *piece + '\n';
        return;
    }
    if (m_next == Next::Folder) {
        std::optional<std::string> folder;
        if (kind == "folder" && fields.size() == 2)
            folder = UnescapeLogField(fields[1]);
        if (!folder || !folder->starts_with('/') || folder->find('\0') != std::string::npos)
            Refuse(m_log.earlier.empty() ? "the second line must be \"folder PATH\", with an absolute PATH"
                                         : "a \"folder\" line needs an absolute PATH");
        m_log.folder = std::move(folder);
        m_next = Next::PlanOrMove;
    } else if (kind == "undo") {
        const std::optional<std::string> folder =
            fields.size() == 2 ? UnescapeLogField(fields[1]) : std::nullopt;
        UndoLog* part = nullptr;
        if (folder && m_log.folder == *folder)
            part = &m_log;
        for (auto earlier = m_log.earlier.rbegin(); !part && folder && earlier != m_log.earlier.rend();
             ++earlier) {
            if (earlier->folder == *folder)
                part = &*earlier;
        }
        if (!part)
            Refuse("an \"undo\" line needs the path of a folder that the log names");
        // A move whose outcome an undo (or the batch) did not write stays the move it cut short.
        if (m_next == Next::Outcome)
            LeaveTried();
        m_undoPart = part;
        m_next = Next::Move;
    } else if (kind == "plan") {
        if (m_next != Next::PlanOrMove)
            Refuse("a \"plan\" line after the first move");
        const auto from = fields.size() == 3 ? EntryName(fields[1]) : std::nullopt;
        const auto to = fields.size() == 3 ? EntryName(fields[2]) : std::nullopt;
        if (!from || !to)
            Refuse("a \"plan\" line needs two names");
        if (from->starts_with('.') || to->starts_with('.'))
            Refuse(HiddenNameRefusal);
        if (m_keepPlan)
            m_log.plan.push_back({*from, *to});
    } else if (kind == "try") {
        if (m_next == Next::Outcome)
            Refuse("a \"try\" line before the outcome of the move before it");
        // "try FROM TO INODE", and in the second version "BTIME SIZE MTIME KIND" after it; an undo
        // writes its own steps in the second version's form in any log.
        const bool inodeOnly = m_version1 && !m_undoPart;
        const size_t count = inodeOnly ? 4 : 8;
        const bool whole = fields.size() == count;
        const auto from = whole ? EntryName(fields[1]) : std::nullopt;
        const auto to = whole ? EntryName(fields[2]) : std::nullopt;
        // A first-version line gives the inode alone.
        std::optional<EntryIdentity> identity;
        if (whole && inodeOnly) {
            if (const auto inode = UnsignedNumber(fields[3])) {
                identity.emplace();
                identity->inode = *inode;
            }
        } else if (whole) {
            identity = IdentityOfFields(fields, 3);
            const auto entryKind = KindNamed(fields[7]);
            if (identity && entryKind)
                identity->kind = *entryKind;
            else
                identity.reset();
        }
        if (!from || !to || !identity)
            Refuse(inodeOnly ? "a \"try\" line needs two names and an inode number"
                             : "a \"try\" line needs two names, an inode number, a birth time, a size, a "
                               "modification time and \"file\" or \"link\"");
        // A change of letter case goes through a temporary name in two moves (and back where the
        // second fails); the batch's moves from that name follow the move to it. An undo also takes
        // back a file that a batch cut short left under such a name.
        const bool toTemporary = IsTemporaryName(*to) && !IsTemporaryName(*from);
        const bool fromTemporary = IsTemporaryName(*from) && !IsTemporaryName(*to);
        if ((from->starts_with('.') && !fromTemporary) || (to->starts_with('.') && !toTemporary))
            Refuse(HiddenNameRefusal);
        if (fromTemporary && !m_undoPart && (m_log.moves.empty() || m_log.moves.back().move.to != *from))
            Refuse("a move from a temporary name that no move before it gave");
        m_tried = {{*from, *to, *identity}, inodeOnly};
        m_next = Next::Outcome;
    } else if (kind == "hold") {
        if (m_next != Next::Outcome)
            Refuse("a \"hold\" line without a \"try\" line before it");
        const auto name = fields.size() == 2 ? EntryName(fields[1]) : std::nullopt;
        if (!name)
            Refuse("a \"hold\" line needs a name");
        // A placeholder takes the name that the move tried is to give, and no other.
        if (*name != m_tried.move.to)
            Refuse("a \"hold\" line must name the new name of the move tried");
        m_tried.placeholders.emplace_back(*name, std::nullopt);
    } else if (kind == "held") {
        if (m_next != Next::Outcome || m_tried.placeholders.empty() || m_tried.placeholders.back().second)
            Refuse("a \"held\" line without a \"hold\" line before it");
        const std::optional<EntryIdentity> identity =
            fields.size() == 5 ? IdentityOfFields(fields, 1) : std::nullopt;
        if (!identity)
            Refuse("a \"held\" line needs an inode number, a birth time, a size and a modification time");
        m_tried.placeholders.back().second = identity;
    } else if (kind == "undone") {
        if (fields.size() != 1)
            Refuse("\"undone\" stands alone on its line");
        // An undo that took back every move marks the log so: the moves are history then. A
        // move left without its outcome was found not made, or taken back too.
        m_log.undone = true;
    } else if (kind == "done" || kind == "fail") {
        if (m_next != Next::Outcome)
            Refuse("\"" + std::string(kind) + "\" without a \"try\" line before it");
        if (fields.size() != 1)
            Refuse("\"" + std::string(kind) + "\" stands alone on its line");
        if (kind == "done")
            AddMove(m_undoPart ? m_undoPart->undoMoves : m_log.moves, std::move(m_tried));
        m_next = Next::Move;
    } else {
        Refuse("not a line of an undo log");
    }
}

void UndoLogReader::LeaveTried()
{
    if (m_undoPart)
        m_undoPart->undoUnfinished.push_back(std::move(m_tried));
    else
        m_log.unfinished = std::move(m_tried);
}

UndoLog UndoLogReader::Finish()
{
    // A first line cut short is either the start of a header or no undo log at all.
    if (m_lineNumber == 0 && !UndoLogHeader.starts_with(m_partial) &&
        !UndoLogHeaderVersion1.starts_with(m_partial) && !UndoLogHeaderFolders.starts_with(m_partial))
        throw UndoLogError("line 1: not a quillory-rename undo log");
    if (m_next == Next::Outcome && !m_log.undone)
        LeaveTried();
    return std::move(m_log);
}

UndoLog ReadUndoLog(std::string_view text)
{
    UndoLogReader reader;
    reader.Add(text);
    return reader.Finish();
}

bool IsLoggedFile(const LoggedMove& logged, const EntryIdentity& now)
{
    const EntryIdentity& recorded = *logged.move.identity;
    if (logged.inodeOnly)
        return (now.kind == EntryKind::File || now.kind == EntryKind::Link) && now.inode == recorded.inode;
    return SameEntry(recorded, now);
}

std::optional<std::string> TemporaryNameIn(FileSystem& fileSystem, const LoggedMove& logged)
{
    for (const FolderItem& item : fileSystem.ReadCurrentFolder()) {
        if (!item.name.starts_with(TemporaryNamePrefix))
            continue;
        if (const auto now = fileSystem.IdentityOf(item.name); now && IsLoggedFile(logged, *now))
            return item.name;
    }
    return std::nullopt;
}

std::vector<MoveRecord> MovesToUndo(const UndoLog& log, const IdentityLookup& identityOf,
                                    const TemporaryLookup& temporaryOf)
{
    const auto bears = [&identityOf](const std::string& name, const LoggedMove& logged) {
        const std::optional<EntryIdentity> now = identityOf(name);
        return now && IsLoggedFile(logged, *now);
    };
    // The move back, with the identity its undo must find at the name the move gave.
    const auto back = [&](const LoggedMove& logged, const std::string& given) {
        EntryIdentity expected = *logged.move.identity;
        if (logged.inodeOnly) {
            // A log of the first version knows only the inode: the entry that has it, as found now.
            if (const std::optional<EntryIdentity> now = identityOf(given); now && IsLoggedFile(logged, *now))
                expected = *now;
            else
                expected.size = -1; // no entry has this size: the undo says why the file stays
        }
        return MoveRecord{logged.move.from, given, expected};
    };
    // Where an undo's case change was cut short, the file may bear the temporary name of its step:
    // one that took it from the name the move gave, or that was to take it on to its old name.
    const auto underUndoTemporary = [&](const LoggedMove& logged) -> std::optional<std::string> {
        for (const auto* steps : {&log.undoMoves, &log.undoUnfinished}) {
            for (const LoggedMove& step : *steps) {
                const MoveRecord& move = step.move;
                if (move.from == logged.move.to && IsTemporaryName(move.to) && bears(move.to, logged))
                    return move.to;
                if (IsTemporaryName(move.from) && move.to == logged.move.from && bears(move.from, logged))
                    return move.from;
            }
        }
        return std::nullopt;
    };
    // Whether an undo took the move back already, by its own record: where the folder ignores
    // case, a look at either spelling finds the file, so the folder alone cannot tell. The undo's
    // move back happened, or its step on from a temporary name did, cut short before its record.
    const auto takenBackByAnUndo = [&](const LoggedMove& logged) {
        if (!bears(logged.move.from, logged))
            return false;
        const auto movedBack = [&](const LoggedMove& step) {
            return step.move.from == logged.move.to && step.move.to == logged.move.from;
        };
        const auto steppedOn = [&](const LoggedMove& step) {
            return IsTemporaryName(step.move.from) && step.move.to == logged.move.from &&
                   !bears(step.move.from, logged);
        };
        return std::any_of(log.undoMoves.begin(), log.undoMoves.end(), movedBack) ||
               std::any_of(log.undoUnfinished.begin(), log.undoUnfinished.end(), steppedOn);
    };
    std::vector<MoveRecord> moves;
    moves.reserve(log.moves.size() + 1);
    const std::optional<LoggedMove>& last = log.unfinished;
    // A change of letter case cut short after its move to a temporary name, the move on from there
    // (or back, where the second step failed) tried last: the reader makes sure that the last move
    // that happened gave that name.
    const bool onFromTemporary = last && IsTemporaryName(last->move.from);
    const std::size_t whole = log.moves.size() - (onFromTemporary ? 1 : 0);
    for (std::size_t i = 0; i < whole; ++i) {
        const LoggedMove& logged = log.moves[i];
        // A file under an undo's temporary name is there, whatever a look at its old name finds: a
        // folder that ignores case through FUSE may still show a spelling that the file just left.
        if (const auto undoTemporary = underUndoTemporary(logged)) {
            moves.push_back(back(logged, *undoTemporary));
            continue;
        }
        const bool backAlready =
            bears(logged.move.from, logged) && (!bears(logged.move.to, logged) || takenBackByAnUndo(logged));
        if (!backAlready)
            moves.push_back(back(logged, logged.move.to));
    }
    if (!last)
        return moves;
    if (onFromTemporary) {
        const LoggedMove& toTemporary = log.moves.back();
        if (takenBackByAnUndo(toTemporary))
            return moves;
        if (const auto undoTemporary = underUndoTemporary(toTemporary)) {
            moves.push_back(back(toTemporary, *undoTemporary));
            return moves;
        }
        const std::string& temporary = last->move.from;
        const std::optional<EntryIdentity> atNext = identityOf(last->move.to);
        const bool movedOn = atNext && IsLoggedFile(*last, *atNext);
        if (bears(temporary, *last)) {
            // Still under the temporary name; a second name that the next step gave goes first
            // (moves go back the last first).
            moves.push_back(back(toTemporary, temporary));
            if (movedOn && atNext->links > 1)
                moves.push_back(back(*last, last->move.to));
        } else if (movedOn && last->move.to != toTemporary.move.from) {
            // Moved on to the new spelling: back from there in one move. The folder ignores case,
            // so the look finds the file under either spelling, and the move gives it the old one.
            moves.push_back(back(toTemporary, last->move.to));
        }
        return moves;
    }
    // The last move tried: made (the file under its new name; under both, where a move by link
    // and unlink was cut short between its steps), or caught under a temporary name (a log that
    // names none), or not made.
    const bool atOld = bears(last->move.from, *last);
    if (atOld && takenBackByAnUndo(*last))
        return moves;
    if (const auto undoTemporary = underUndoTemporary(*last)) {
        moves.push_back(back(*last, *undoTemporary));
        return moves;
    }
    const std::optional<EntryIdentity> atNew = identityOf(last->move.to);
    // Where inode numbers say nothing, neither do link counts (sshfs gives every name one link):
    // the file under both names may be one file with two.
    const bool linked = atNew && (atNew->links > 1 || !atNew->inodeKept);
    if (atNew && IsLoggedFile(*last, *atNew) && (!atOld || linked)) {
        moves.push_back(back(*last, last->move.to));
        moves.back().cutShort = true;
    } else if (!atOld) {
        if (const auto temporary = temporaryOf ? temporaryOf(*last) : std::nullopt)
            moves.push_back(back(*last, *temporary));
    }
    return moves;
}

std::vector<LeftPlaceholder> RemoveLeftPlaceholders(const UndoLog& log, FileSystem& fileSystem, bool logIsOwn)
{
    std::vector<LeftPlaceholder> left;
    std::vector<const LoggedMove*> cutShort;
    if (log.unfinished)
        cutShort.push_back(&*log.unfinished);
    for (const LoggedMove& step : log.undoUnfinished)
        cutShort.push_back(&step);
    for (const LoggedMove* move : cutShort) {
        for (const auto& [name, identity] : move->placeholders) {
            // Only an empty file of one name can be a placeholder still; one that differs from the
            // identity the log recorded in any field is another program's.
            const std::optional<EntryIdentity> now = fileSystem.IdentityOf(name);
            if (!now || now->kind != EntryKind::File || now->size != 0 || now->links != 1 ||
                (identity && !SameEntryExactly(*identity, *now)))
                continue;
            if (!identity) {
                left.push_back(
                    {name, "the undo log ended before it recorded which file the move made there"});
            } else if (!logIsOwn) {
                left.push_back(
                    {name, "the undo log belongs to another user, and proves nothing of its files"});
            } else if (const int error = fileSystem.RemoveEmptyFile(name, *identity);
                       error != 0 && error != ENOENT && error != ENOTEMPTY) {
                left.push_back({name, error == EPERM
                                          ? std::string("another user owns it")
                                          : "it cannot be removed: " + std::string(std::strerror(error))});
            }
        }
    }
    return left;
}

void RemoveSecondNamesOfCutUndoSteps(const UndoLog& log, FileSystem& fileSystem)
{
    for (const LoggedMove& step : log.undoUnfinished) {
        const std::optional<EntryIdentity> atFrom = fileSystem.IdentityOf(step.move.from);
        const std::optional<EntryIdentity> atTo = fileSystem.IdentityOf(step.move.to);
        if (atFrom && atTo && IsLoggedFile(step, *atFrom) && IsLoggedFile(step, *atTo))
            fileSystem.RemoveSecondName(step.move.from, step.move.to, true);
    }
}

UndoLogWriter::~UndoLogWriter()
{
    if (m_fd >= 0)
        close(m_fd);
    if (m_folderFd >= 0)
        close(m_folderFd);
}

int UndoLogWriter::Create(int baseFolder, const std::string& path)
{
    m_fd = openat(baseFolder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return errno;
    m_folderFd = openat(baseFolder, FolderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return 0;
}

namespace {

// The most bytes of a line of the recipe on one line of the log.
constexpr std::size_t RecipePieceSize = (UndoLogLineLimit - 16) / 3;

// "folder PATH" and the plan's lines.
std::string FolderPart(const std::string& folder, const std::vector<MoveRecord>& plan)
{
    std::string text = "folder " + EscapeLogField(folder) + '\n';
    for (const MoveRecord& move : plan)
        text += "plan " + EscapeLogField(move.from) + ' ' + EscapeLogField(move.to) + '\n';
    return text;
}

} // namespace

bool UndoLogWriter::NextFolder(const std::string& folder, const std::vector<MoveRecord>& plan)
{
    return Write(FolderPart(folder, plan)) && Sync();
}

bool UndoLogWriter::Start(const std::string& folder, const std::vector<MoveRecord>& plan, bool severalFolders,
                          std::string_view recipe)
{
    std::string text(severalFolders ? UndoLogHeaderFolders : UndoLogHeader);
    text += '\n';
    while (!recipe.empty()) {
        const std::size_t end = std::min(recipe.find('\n'), recipe.size());
        // Pieces of a long line each fit a log's line, escaped byte by byte (3 bytes each) at worst.
        std::string_view line = recipe.substr(0, end);
        for (const char* kind = "recipe "; !line.empty(); kind = "recipe+ ") {
            const std::size_t piece = std::min(line.size(), RecipePieceSize);
            text += kind + EscapeLogField(line.substr(0, piece)) + '\n';
            line.remove_prefix(piece);
        }
        recipe.remove_prefix(std::min(end + 1, recipe.size()));
    }
    if (!Write(text + FolderPart(folder, plan)) || !Sync())
        return false;
    // The log's own entry in its folder, so that it is found after a power cut too; some file
    // systems cannot flush a folder, and the log's lines do not depend on it.
    if (m_folderFd >= 0)
        fsync(m_folderFd);
    return true;
}

bool UndoLogWriter::Try(const std::string& from, const std::string& to, const EntryIdentity& identity)
{
    return Write("try " + EscapeLogField(from) + ' ' + EscapeLogField(to) + ' ' + IdentityFields(identity) +
                 ' ' + (identity.kind == EntryKind::Link ? "link" : "file") + '\n');
}

bool UndoLogWriter::Hold(const std::string& name)
{
    return Write("hold " + EscapeLogField(name) + '\n');
}

bool UndoLogWriter::Held(const EntryIdentity& identity)
{
    return Write("held " + IdentityFields(identity) + '\n');
}

int UndoLogWriter::Append(const std::string& path, std::uint64_t device, std::uint64_t inode)
{
    m_error = OpenToAppend(path, device, inode);
    return m_error;
}

int UndoLogWriter::OpenToAppend(const std::string& path, std::uint64_t device, std::uint64_t inode)
{
    m_fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info
    {
    };
    if (m_fd < 0 || fstat(m_fd, &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) || info.st_dev != device || info.st_ino != inode)
        return ESTALE;
    // The last line end: what follows it is a line cut short, which no reading takes.
    const Descriptor reading(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    off_t end = info.st_size;
    for (char byte = 0; end > 0; --end) {
        errno = 0;
        if (pread(reading.Get(), &byte, 1, end - 1) != 1)
            return errno != 0 ? errno : EIO;
        if (byte == '\n')
            break;
    }
    if (end != info.st_size && ftruncate(m_fd, end) != 0)
        return errno;
    return 0;
}

bool UndoLogWriter::Undo(const std::string& folder)
{
    return Write("undo " + EscapeLogField(folder) + '\n');
}

bool UndoLogWriter::Undone()
{
    return Write("undone\n") && Sync();
}

bool UndoLogWriter::Outcome(bool done)
{
    return Write(done ? "done\n" : "fail\n");
}

bool UndoLogWriter::Sync()
{
    if (m_error != 0)
        return false;
    if (fsync(m_fd) != 0)
        m_error = errno;
    return m_error == 0;
}

bool UndoLogWriter::Write(std::string_view bytes)
{
    if (m_error != 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t written = write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = written < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

LoggedFileSystem::LoggedFileSystem(FileSystem& fileSystem, UndoLogWriter& log, WhenLogFails whenLogFails)
    : m_fileSystem(fileSystem), m_log(log), m_whenLogFails(whenLogFails)
{
    m_fileSystem.RecordMoveSteps(this);
}

LoggedFileSystem::~LoggedFileSystem()
{
    m_fileSystem.RecordMoveSteps(nullptr);
}

bool LoggedFileSystem::GoesOn(bool written)
{
    if (written || m_whenLogFails == WhenLogFails::MoveUnrecorded)
        return true;
    m_refusedAMove = true;
    return false;
}

int LoggedFileSystem::Move(const std::string& from, const std::string& to)
{
    if (m_log.Error() != 0 && !GoesOn(false))
        return ECANCELED;
    // The identity tells, at the undo, this file from any other that bears one of its names by then.
    m_identity = m_fileSystem.IdentityOf(from);
    if (!m_identity)
        return ENOENT; // no file bears the name: there is nothing to move, nor to record
    if (!GoesOn(m_log.Try(from, to, *m_identity)))
        return ECANCELED;
    m_tryOpen = true;
    const int error = m_fileSystem.Move(from, to);
    // A move through a temporary name told the outcome of each of its own steps.
    if (m_tryOpen)
        m_log.Outcome(error == 0);
    m_tryOpen = false;
    return error;
}

bool LoggedFileSystem::Placeholder(const std::string& name, const EntryIdentity* identity)
{
    return GoesOn(identity ? m_log.Held(*identity) : m_log.Hold(name));
}

bool LoggedFileSystem::Step(const std::string& from, const std::string& to)
{
    // The move as first tried did not happen: its steps are recorded as moves of their own.
    if (m_tryOpen && !GoesOn(m_log.Outcome(false)))
        return false;
    m_tryOpen = true;
    return GoesOn(m_log.Try(from, to, *m_identity));
}

void LoggedFileSystem::StepOutcome(int error)
{
    m_log.Outcome(error == 0);
    m_tryOpen = false;
}

} // namespace quillory
