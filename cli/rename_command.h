#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillory {

/// The punctuation set chosen in the window, for --remove punctuation without --punctuation:
/// nothing when no choice is stored; throws std::runtime_error (with a message naming the store
/// and the reason) when the store cannot be read.
using StoredPunctuation = std::function<std::optional<std::string>()>;

/// Exit statuses of quillory-rename besides 0 (every listed file bears its new name, or needed no
/// change) and 128 + N (stopped by signal N).
enum ExitStatus {
    ExitStopped = 1, ///< the walk stopped at a forbidden name or at a text that is not a number
    ExitUsage = 2,   ///< a usage error, a folder that cannot be entered or read, a store that cannot be read
    ExitNotRenamed = 3,   ///< the walk ran to its end, but some files kept their names
    ExitOutputFailed = 4, ///< standard output could not be written: the walk stopped there
    ExitLogFailed = 5,    ///< the undo log could not be written: the walk stopped before an unrecorded move
};

/// Where a real run or an undo keeps a progress line (see ProgressLine): on `fd` when it is a
/// terminal, once the walk has run `after`.
struct ProgressSettings
{
    int fd = -1;
    std::chrono::milliseconds after = std::chrono::seconds(1);
};

/// Runs quillory-rename with the arguments (without the program name). Each rename is written to
/// out as "old -> new", in bunches: the first at once, then those held back with the first rename
/// that comes 50 ms or more after the last bunch or brings them to 64 KiB, before any line on err,
/// and when the walk ends (a line may so wait longer than 50 ms while no rename comes); when
/// `outFd` is a descriptor, these lines are written to it with write(2) instead (out is flushed
/// first), so that a failing output loses no line unnoticed; each file that keeps its name
/// gets a line "quillory-rename: NAME: not renamed: REASON" on err, and a summary follows when any
/// did or the walk stopped before its end; it counts a file that stopped the walk (a forbidden
/// name, a text that is not a number) apart, as the dry run does. `stopSignal`, when given, is polled before
/// each file: once it holds a signal number the walk stops there (the move in hand completes) and the status
/// is 128 + that number. With --undo-log, the moves are recorded in the log as they happen; with --undo, the
/// moves that a log records are taken back, with the same lines, summary and statuses as a batch.
/// `progress`: where a real run or an undo keeps a progress line (see ProgressLine). `in`: where
/// "--from0 -" reads its list of files (none: an empty list).
int RunRenameCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const StoredPunctuation& storedPunctuation,
                     const volatile std::sig_atomic_t* stopSignal = nullptr, int outFd = -1,
                     const ProgressSettings& progress = {}, std::istream* in = nullptr);

} // namespace quillory
