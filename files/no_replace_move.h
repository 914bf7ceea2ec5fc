#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillory {

/// One move that never replaces an existing entry, on any file system (paths relative to the
/// open folder `folder`, or absolute): renameat2 with RENAME_NOREPLACE; where the file system refuses the
/// flag, a hard link under the new name and the removal of the old one; where it refuses hard
/// links too, the new name is first created exclusively as an empty placeholder and the entry is
/// renamed onto it, which replaces only that placeholder (removed again when the rename fails).
/// Symbolic links are moved themselves at every step. Returns 0 or the errno of the refusal,
/// EEXIST when the new name is taken.
/// What the moves below tell of the steps they take, for a record that an undo after a kill can
/// rely on.
struct MoveWatch
{
    /// Set when a move went onto a placeholder: the one step that another program writing into the
    /// folder at the same instant could still undermine.
    bool used = false;
    /// Called right before a placeholder is made, with its path, and right after, with its open
    /// descriptor too, before the entry moves onto it; false gives the move up (a placeholder made
    /// goes, and the move returns ECANCELED). A record of both lets an undo after a kill remove it.
    std::function<bool(const std::string& path)> making;
    std::function<bool(const std::string& path, int descriptor)> made;
    /// Called before each move of a change of letter case through a temporary name (the move to
    /// the temporary name, the move on to the new spelling, and the move back where that fails),
    /// and after it with its outcome (0 or the errno); false before a step gives it up (ECANCELED).
    std::function<bool(const std::string& from, const std::string& to)> stepping;
    std::function<void(int error)> stepped;
    /// Learnt from the first refusal: the file system does not know RENAME_NOREPLACE, or refuses
    /// hard links altogether. Later moves go straight to the step that works, which spares a
    /// network file system a round trip per file.
    bool noReplaceUnknown = false;
    bool linksRefused = false;
};

int MoveWithoutReplacing(int folder, const std::string& from, const std::string& to,
                         MoveWatch* watch = nullptr);

/// How the temporary names of MoveThroughTemporaryName begin: ".quillory-PID-N".
inline constexpr const char* TemporaryNamePrefix = ".quillory-";

/// Whether `name` is one MoveThroughTemporaryName gives: ".quillory-", digits, "-", digits.
bool IsTemporaryName(std::string_view name);

/// Moves `from` to `to`, two spellings of one entry on a folder that ignores letter case, through
/// a free temporary name in the same folder: two moves that never replace. When the second move
/// fails, the entry goes back to its old name. Returns 0 or the errno of the refusal.
int MoveThroughTemporaryName(int folder, const std::string& from, const std::string& to,
                             MoveWatch* watch = nullptr);

} // namespace quillory
