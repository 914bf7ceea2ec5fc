#include "cli/undo_log.h"

#include "cli/printable_name.h"
#include "files/folder_path.h"
#include "files/no_replace_move.h"
#include "rules/text.h"

#include <cerrno>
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

std::optional<std::uint64_t> InodeNumber(std::string_view field)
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

UndoLog ReadUndoLog(std::string_view text)
{
    enum class Next { Header, Folder, PlanOrMove, Move, Outcome };
    UndoLog log;
    Next next = Next::Header;
    LoggedMove tried;
    size_t lineNumber = 0;
    // A line without its line end was cut short by the end of the batch's process: it holds nothing.
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++lineNumber;
        const auto refuse = [&](const std::string& why) {
            throw UndoLogError("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (next == Next::Header) {
            if (line != UndoLogHeader)
                refuse("not a quillory-rename undo log");
            next = Next::Folder;
            continue;
        }
        const std::vector<std::string_view> fields = SplitAtSpaces(line);
        const std::string_view kind = fields[0];
        if (next == Next::Folder) {
            std::optional<std::string> folder;
            if (kind == "folder" && fields.size() == 2)
                folder = UnescapeLogField(fields[1]);
            if (!folder || !folder->starts_with('/') || folder->find('\0') != std::string::npos)
                refuse("the second line must be \"folder PATH\", with an absolute PATH");
            log.folder = std::move(folder);
            next = Next::PlanOrMove;
        } else if (kind == "plan") {
            if (next != Next::PlanOrMove)
                refuse("a \"plan\" line after the first move");
            const auto from = fields.size() == 3 ? EntryName(fields[1]) : std::nullopt;
            const auto to = fields.size() == 3 ? EntryName(fields[2]) : std::nullopt;
            if (!from || !to)
                refuse("a \"plan\" line needs two names");
            log.plan.push_back({*from, *to});
        } else if (kind == "try") {
            if (next == Next::Outcome)
                refuse("a \"try\" line before the outcome of the move before it");
            const auto from = fields.size() == 4 ? EntryName(fields[1]) : std::nullopt;
            const auto to = fields.size() == 4 ? EntryName(fields[2]) : std::nullopt;
            const auto inode = fields.size() == 4 ? InodeNumber(fields[3]) : std::nullopt;
            if (!from || !to || !inode)
                refuse("a \"try\" line needs two names and an inode number");
            tried = {{*from, *to}, *inode};
            next = Next::Outcome;
        } else if (kind == "done" || kind == "fail") {
            if (next != Next::Outcome)
                refuse("\"" + std::string(kind) + "\" without a \"try\" line before it");
            if (fields.size() != 1)
                refuse("\"" + std::string(kind) + "\" stands alone on its line");
            if (kind == "done")
                log.moves.push_back(tried);
            next = Next::Move;
        } else {
            refuse("not a line of an undo log");
        }
    }
    // A first line cut short is either the start of the header or no undo log at all.
    if (lineNumber == 0 && !UndoLogHeader.starts_with(text))
        throw UndoLogError("line 1: not a quillory-rename undo log");
    if (next == Next::Outcome)
        log.unfinished = tried;
    return log;
}

std::optional<std::string> TemporaryNameIn(FileSystem& fileSystem, std::uint64_t inode)
{
    for (const FolderItem& item : fileSystem.ReadCurrentFolder()) {
        if (item.name.starts_with(TemporaryNamePrefix) && fileSystem.InodeOf(item.name) == inode)
            return item.name;
    }
    return std::nullopt;
}

std::vector<MoveRecord> MovesToUndo(const UndoLog& log, const InodeLookup& inodeOf,
                                    const TemporaryLookup& temporaryOf)
{
    const auto bears = [&inodeOf](const std::string& name, std::uint64_t inode) {
        const std::optional<std::uint64_t> found = inodeOf(name);
        return found && *found == inode;
    };
    std::vector<MoveRecord> moves;
    moves.reserve(log.moves.size() + 1);
    for (const LoggedMove& logged : log.moves) {
        const bool backAlready =
            bears(logged.move.from, logged.inode) && !bears(logged.move.to, logged.inode);
        if (!backAlready)
            moves.push_back(logged.move);
    }
    if (const auto& last = log.unfinished; last && !bears(last->move.from, last->inode)) {
        if (bears(last->move.to, last->inode))
            moves.push_back(last->move);
        else if (const auto temporary = temporaryOf ? temporaryOf(last->inode) : std::nullopt)
            moves.push_back({last->move.from, *temporary});
    }
    return moves;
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

bool UndoLogWriter::Start(const std::string& folder, const std::vector<MoveRecord>& plan)
{
    std::string text = std::string(UndoLogHeader) + "\nfolder " + EscapeLogField(folder) + '\n';
    for (const MoveRecord& move : plan)
        text += "plan " + EscapeLogField(move.from) + ' ' + EscapeLogField(move.to) + '\n';
    if (!Write(text) || !Sync())
        return false;
    // The log's own entry in its folder, so that it is found after a power cut too; some file
    // systems cannot flush a folder, and the log's lines do not depend on it.
    if (m_folderFd >= 0)
        fsync(m_folderFd);
    return true;
}

bool UndoLogWriter::Try(const std::string& from, const std::string& to, std::uint64_t inode)
{
    return Write("try " + EscapeLogField(from) + ' ' + EscapeLogField(to) + ' ' + std::to_string(inode) +
                 '\n');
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

int LoggedFileSystem::Move(const std::string& from, const std::string& to)
{
    if (m_log.Error() != 0) {
        m_refusedAMove = true;
        return ECANCELED;
    }
    // The inode tells, at the undo, this file from any other that bears one of its names by then.
    const std::optional<std::uint64_t> inode = m_fileSystem.InodeOf(from);
    if (!inode)
        return ENOENT; // no file bears the name: there is nothing to move, nor to record
    if (!m_log.Try(from, to, *inode)) {
        m_refusedAMove = true;
        return ECANCELED;
    }
    const int error = m_fileSystem.Move(from, to);
    m_log.Outcome(error == 0);
    return error;
}

} // namespace quillory
