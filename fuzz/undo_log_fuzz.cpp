// The undo log, which --undo reads after a batch that may have crashed anywhere. Two uses of each
// input:
// - as the text of a log: it is read as a log or refused with a message that names its line; a log
//   that is read holds only names of the folder's own entries and an absolute folder, and every
//   prefix of it reads as a prefix of its plan and moves. As bytes of a name, it escapes to one
//   field that gives the bytes back.
// - as the choices of a batch and of an undo after it: a folder, a plan and moves with any names,
//   and the undo's own moves, written by the program's own writer; the log cut after any byte reads
//   as exactly the moves of its whole lines, the undo's apart from the batch's.
#include "cli/undo_log.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "rules/text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace quillory;
using quillory::fuzz::Check;

namespace {

bool IsEntryName(const std::string& name)
{
    return !name.empty() && !name.starts_with('.') &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

bool IsEntryMove(const MoveRecord& move)
{
    return IsEntryName(move.from) && IsEntryName(move.to);
}

template <class T> bool StartsWith(const std::vector<T>& whole, const std::vector<T>& part)
{
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

void CheckField(std::string_view bytes)
{
    if (bytes.empty())
        return; // an empty field is no field
    const std::string field = EscapeLogField(bytes);
    Check(!field.empty() && IsValidUtf8(field), "a field is valid UTF-8");
    Check(std::none_of(field.begin(), field.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }),
          "a field holds no space and no control character");
    Check(UnescapeLogField(field) == bytes, "a field gives back its bytes");
}

// The parts of a log in order: those of the folders before the last, then the last.
std::vector<const UndoLog*> PartsOf(const UndoLog& log)
{
    std::vector<const UndoLog*> parts;
    for (const UndoLog& part : log.earlier)
        parts.push_back(&part);
    parts.push_back(&log);
    return parts;
}

void CheckAnyText(std::string_view text)
{
    UndoLog log;
    try {
        log = ReadUndoLog(text);
    } catch (const UndoLogError& error) {
        Check(std::string_view(error.what()).starts_with("line "), "a refusal names its line");
        return;
    }
    for (const UndoLog* part : PartsOf(log)) {
        Check(!part->folder || part->folder->starts_with('/'), "the folder is an absolute path");
        Check(!part->folder || part->folder->find('\0') == std::string::npos,
              "the folder holds no zero byte");
        Check(part->folder || (part->plan.empty() && part->moves.empty() && !part->unfinished),
              "nothing comes before the folder");
        Check(std::all_of(part->plan.begin(), part->plan.end(), IsEntryMove),
              "a plan names entries of the folder");
        Check(std::all_of(part->moves.begin(), part->moves.end(),
                          [](const LoggedMove& m) { return IsEntryMove(m.move); }),
              "a move names entries of the folder");
        Check(!part->unfinished || IsEntryMove(part->unfinished->move), "a move names entries of the folder");
        Check(part->folder || (part->undoMoves.empty() && part->undoUnfinished.empty()),
              "an undo names a folder of the log");
        std::vector<const LoggedMove*> all;
        for (const auto* moves : {&part->moves, &part->undoMoves, &part->undoUnfinished}) {
            for (const LoggedMove& logged : *moves)
                all.push_back(&logged);
        }
        if (part->unfinished)
            all.push_back(&*part->unfinished);
        for (const LoggedMove* logged : all) {
            Check(IsEntryMove(logged->move) || IsTemporaryName(logged->move.from) ||
                      IsTemporaryName(logged->move.to),
                  "an undo's move names entries of the folder");
            for (const auto& [name, identity] : logged->placeholders)
                Check(name == logged->move.to, "a placeholder bears the name its move gives");
        }
    }

    // Cut at the first lines' ends and in their middles: each cut reads the log from its start.
    std::vector<std::size_t> cuts = {0};
    for (std::size_t start = 0, end = text.find('\n'); end != text.npos && cuts.size() < 64;
         start = end + 1, end = text.find('\n', start)) {
        cuts.insert(cuts.end(), {start + (end - start) / 2, end + 1});
    }
    for (const std::size_t cut : cuts) {
        UndoLog prefix;
        try {
            prefix = ReadUndoLog(text.substr(0, cut));
        } catch (const UndoLogError&) {
            Check(false, "every prefix of a log is read");
        }
        // Every folder's part but the last of the prefix is whole; the last is a prefix of its own.
        const std::vector<const UndoLog*> whole = PartsOf(log);
        const std::vector<const UndoLog*> read = PartsOf(prefix);
        Check(read.size() <= whole.size(), "a prefix holds no folder that the log does not");
        for (std::size_t i = 0; i < read.size() && i < whole.size(); ++i) {
            const bool last = i + 1 == read.size();
            Check(!read[i]->folder || read[i]->folder == whole[i]->folder, "a prefix has the log's folder");
            Check(last ? StartsWith(whole[i]->plan, read[i]->plan) : whole[i]->plan == read[i]->plan,
                  "a prefix holds a prefix of the plan");
            Check(last ? StartsWith(whole[i]->moves, read[i]->moves) : whole[i]->moves == read[i]->moves,
                  "a prefix holds a prefix of the moves");
        }
    }
}

// One move of a generated batch and its outcome line: done, fail, or none (the batch ended
// between the two).
struct Attempt
{
    LoggedMove logged;
    enum { Done, Fail, None } outcome;
};

// Names that look like the log's own words, escapes or controls, and any bytes but '/' and NUL.
std::string Name(FuzzedDataProvider& data)
{
    static constexpr const char* awkward[] = {
        "done", "fail", "try", "plan", "folder", "undo",         "recipe",   "hold", "held", "undone", "%41",
        "%",    " ",    "a b", "\n",   "\r\n",   "\xE2\x80\xAE", "\xC2\x85", "\xFF", "...",  "-"};
    std::string name =
        data.ConsumeBool() ? data.PickValueInArray(awkward) : data.ConsumeRandomLengthString(16);
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\0', '0');
    return IsEntryName(name) ? name : "x" + name;
}

// The folder of the log, open.
int LogFolder()
{
    static const quillory::fuzz::ScratchFolder folder("quillory-undo-fuzz");
    static const int descriptor = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(descriptor >= 0, "the log's folder opens");
    return descriptor;
}

// The batch's attempts, then, where `undoAttempts` holds any, an "undo" line and the undo's.
std::string WriteLog(const std::string& folder, const std::vector<MoveRecord>& plan,
                     const std::vector<Attempt>& attempts, const std::vector<Attempt>& undoAttempts)
{
    {
        UndoLogWriter writer;
        Check(writer.Create(LogFolder(), "undo.log") == 0, "the log is created");
        Check(writer.Start(folder, plan), "the log is started");
        const auto write = [&writer](const std::vector<Attempt>& some) {
            for (const Attempt& attempt : some) {
                Check(writer.Try(attempt.logged.move.from, attempt.logged.move.to,
                                 *attempt.logged.move.identity),
                      "a try line is written");
                if (attempt.outcome != Attempt::None)
                    Check(writer.Outcome(attempt.outcome == Attempt::Done), "an outcome line is written");
            }
        };
        write(attempts);
        if (!undoAttempts.empty()) {
            Check(writer.Undo(folder), "an undo line is written");
            write(undoAttempts);
        }
    }
    std::string text;
    const int fd = ::openat(LogFolder(), "undo.log", O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "the log is read");
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    ::unlinkat(LogFolder(), "undo.log", 0);
    return text;
}

void CheckGeneratedLog(FuzzedDataProvider& data)
{
    std::string folder = "/" + data.ConsumeRandomLengthString(24);
    std::replace(folder.begin(), folder.end(), '\0', '0');
    std::vector<MoveRecord> plan(data.ConsumeIntegralInRange(0, 4));
    for (MoveRecord& move : plan)
        move = {Name(data), Name(data)};
    const auto someAttempts = [&data](int most) {
        std::vector<Attempt> attempts(data.ConsumeIntegralInRange(0, most));
        for (Attempt& attempt : attempts) {
            EntryIdentity identity;
            identity.kind = data.ConsumeBool() ? EntryKind::File : EntryKind::Link;
            identity.inode = data.ConsumeIntegral<std::uint64_t>();
            identity.bornNs = data.ConsumeIntegral<std::int64_t>();
            identity.size = data.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX);
            identity.modifiedNs = data.ConsumeIntegral<std::int64_t>();
            attempt.logged = {{Name(data), Name(data), identity}};
            attempt.outcome = data.ConsumeBool() ? Attempt::Done : Attempt::Fail;
        }
        // Only the last move can lack its outcome: the batch or the undo ended there.
        if (!attempts.empty() && data.ConsumeBool())
            attempts.back().outcome = Attempt::None;
        return attempts;
    };
    const std::vector<Attempt> attempts = someAttempts(5);
    const std::vector<Attempt> undoAttempts = someAttempts(3);
    const std::string text = WriteLog(folder, plan, attempts, undoAttempts);

    // Each line of the log stands for one thing: the header, the folder, each plan entry, each try
    // and each outcome, in that order.
    std::vector<std::size_t> lineEnds;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            lineEnds.push_back(i + 1);
    }
    std::size_t outcomes = 0;
    for (const auto* some : {&attempts, &undoAttempts}) {
        for (const Attempt& attempt : *some)
            outcomes += attempt.outcome != Attempt::None ? 1 : 0;
    }
    Check(lineEnds.size() == 2 + plan.size() + attempts.size() + (undoAttempts.empty() ? 0 : 1) +
                                 undoAttempts.size() + outcomes,
          "the writer writes one line a step");
    Check(!lineEnds.empty() && lineEnds.back() == text.size(), "the writer ends each line");

    // Cut just before and after each line end, and at one byte chosen by the input.
    std::vector<std::size_t> cuts = {0, data.ConsumeIntegralInRange<std::size_t>(0, text.size())};
    for (const std::size_t end : lineEnds)
        cuts.insert(cuts.end(), {end - 1, end});
    for (const std::size_t cut : cuts) {
        const std::size_t wholeLines = static_cast<std::size_t>(
            std::upper_bound(lineEnds.begin(), lineEnds.end(), cut) - lineEnds.begin());
        UndoLog expected;
        if (wholeLines >= 2)
            expected.folder = folder;
        std::size_t line = 2;
        for (const MoveRecord& move : plan) {
            if (line++ < wholeLines)
                expected.plan.push_back(move);
        }
        // The attempts up to the cut: the moves that happened, and the one whose outcome is missing.
        const auto read = [&](const std::vector<Attempt>& some, std::vector<LoggedMove>& moves,
                              const std::function<void(const LoggedMove&)>& unfinished) {
            for (const Attempt& attempt : some) {
                if (line++ >= wholeLines)
                    return;
                if (attempt.outcome == Attempt::None || line++ >= wholeLines) {
                    unfinished(attempt.logged);
                    return;
                }
                if (attempt.outcome == Attempt::Done)
                    moves.push_back(attempt.logged);
            }
        };
        read(attempts, expected.moves, [&](const LoggedMove& logged) { expected.unfinished = logged; });
        if (!undoAttempts.empty() && line++ < wholeLines) {
            read(undoAttempts, expected.undoMoves,
                 [&](const LoggedMove& logged) { expected.undoUnfinished.push_back(logged); });
        }

        UndoLog log;
        try {
            log = ReadUndoLog(std::string_view(text).substr(0, cut));
        } catch (const UndoLogError&) {
            Check(false, "a log cut anywhere is read");
        }
        Check(log.folder == expected.folder, "a cut log has its folder once its line is whole");
        Check(log.plan == expected.plan, "a cut log plans what its whole lines plan");
        Check(log.moves == expected.moves, "a cut log holds the moves of its whole lines");
        Check(log.unfinished == expected.unfinished, "a cut log's unfinished move is a whole try line alone");
        Check(log.undoMoves == expected.undoMoves,
              "a cut log holds the undo's moves of its whole lines apart");
        Check(log.undoUnfinished == expected.undoUnfinished,
              "a cut log's undo cut short is a whole try line alone");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    CheckAnyText(text);
    CheckField(text);
    FuzzedDataProvider data(bytes, size);
    CheckGeneratedLog(data);
    return 0;
}
