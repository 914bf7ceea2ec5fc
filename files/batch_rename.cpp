#include "files/batch_rename.h"

#include "files/refusals_ahead.h"
#include "rules/build_new_name.h"
#include "rules/case_mapping.h"
#include "rules/conversion_error.h"
#include "rules/file_extension.h"
#include "rules/numbered_name.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>

namespace quillory {

namespace {

// The numbers a collision may get: "stem (N).ext" with the first N from 1 up whose name is free.
// Probing 1, 2, 3... for every file makes a folder of files that all get one name quadratic, so
// each stem remembers the lowest number that may still be free. A number becomes free again only
// when the walk moves a file away from that name, which lowers the mark.
class CollisionNumbers
{
public:
    // A taken name split for numbering, kept from one file to the next: the files of a folder
    // that collide mostly want one name after another.
    struct Split
    {
        std::string name;
        std::string stem;
        std::string extension;
        std::string key;
    };

    const Split& SplitOf(const std::string& name, const Text& text)
    {
        if (m_split.name != name || m_split.key.empty()) {
            const auto [stemText, extensionText] = SplitAtExtension(text);
            m_split.name = name;
            m_split.stem = EncodeName(stemText);
            m_split.extension = EncodeName(extensionText);
            m_split.key = Key(m_split.stem, m_split.extension);
        }
        return m_split;
    }

    uint64_t LowestPossiblyFree(const std::string& key) const
    {
        const auto found = m_lowest.find(key);
        return found == m_lowest.end() ? 1 : found->second;
    }
    void SetLowestPossiblyFree(const std::string& key, uint64_t n) { m_lowest[key] = n; }

    void NameFreed(const std::string& name)
    {
        if (m_lowest.empty())
            return;
        const std::optional<NumberedNameParts> numbered = ParseNumberedName(name);
        if (!numbered)
            return;
        const auto found = m_lowest.find(Key(numbered->stem, numbered->extension));
        if (found != m_lowest.end() && numbered->number < found->second)
            found->second = numbered->number;
    }

    static std::string Key(const std::string& stem, const std::string& extension)
    {
        return stem + '/' + extension; // a slash never stands in a name
    }

private:
    std::unordered_map<std::string, uint64_t> m_lowest;
    Split m_split;
};

bool HoldsFile(FolderState& folder, const std::string& name)
{
    const auto kind = folder.Lookup(name);
    return kind && *kind != EntryKind::Folder;
}

EntryResult Refusal(const std::string& oldName, const std::string& target, int error, RefusalReason reason)
{
    return {oldName, target, EntryOutcome::Refused, error, reason};
}

// The outcome of a move that failed: the system's refusal in words. A taken name is one that a
// folder bears only when the look-up finds a folder there: a file system may refuse the move for a
// file that its look-up does not see (through FUSE, another program's new file).
EntryResult FailedMove(const std::string& oldName, const std::string& target, int error, FolderState& folder)
{
    if (error == EEXIST && folder.Lookup(target) == EntryKind::Folder)
        return Refusal(oldName, target, error, RefusalReason::FolderBearsName);
    return Refusal(oldName, target, error, ReasonForMoveError(error, folder.Lookup(oldName).has_value()));
}

// Whether the numbered variants of a hidden name are hidden too: ".h (1).txt" is, where the number
// goes after a stem that begins with the dot; " (1).htaccess" is not, the whole name being its
// extension.
bool NumberedNamesAreHidden(const std::string& hiddenName)
{
    return !SplitAtExtension(DecodeName(hiddenName)).stem.empty();
}

// Names the walk refuses without trying: no file system takes them, they would hide the file, or
// they are longer than the folder's file system allows. The dry run and the real run agree on
// these by construction. A hidden name that is taken is no refusal when numbering is on and its
// numbered variant, like " (1).htaccess", is not hidden.
std::optional<EntryResult> RefusalBeforeMove(const std::string& oldName, const std::string& newName,
                                             const NameLimit& nameLimit, bool numbering, FolderState& folder)
{
    if (newName.empty() || newName == "." || newName == "..")
        return Refusal(oldName, newName, 0, RefusalReason::InvalidName);
    if (newName.starts_with('.') && !oldName.starts_with('.') &&
        !(numbering && HoldsFile(folder, newName) && !NumberedNamesAreHidden(newName)))
        return Refusal(oldName, newName, 0, RefusalReason::WouldBeHidden);
    if (!nameLimit.Admits(newName))
        return Refusal(oldName, newName, ENAMETOOLONG, RefusalReason::NameTooLong);
    return std::nullopt;
}

// Moves the file to a free numbered variant of newName: the first N from the lowest possibly free
// one whose name no entry bears. An entry of any kind (a file, a folder, a link) that bears a
// numbered name takes only its own number: the next one is tried.
EntryResult MoveToNumberedName(const std::string& oldName, const std::string& newName, const Text& newText,
                               FolderState& folder, CollisionNumbers& numbers, const NameLimit& nameLimit)
{
    const CollisionNumbers::Split& split = numbers.SplitOf(newName, newText);
    const std::string& key = split.key;
    for (uint64_t n = numbers.LowestPossiblyFree(key);; ++n) {
        const std::string candidate = NumberedName(split.stem, n, split.extension);
        if (!nameLimit.Admits(candidate))
            return Refusal(oldName, candidate, ENAMETOOLONG, RefusalReason::NameTooLong);
        // The file's own name, in any letter case, is taken by the file itself; a move there would
        // find the file and, where case is ignored, succeed.
        if (SameIgnoringCase(oldName, candidate) && HoldsFile(folder, candidate))
            continue;
        // The move itself tests whether the name is free, as it never replaces: a look-up comes
        // only after a failed one, and a name that an entry bears then is passed over, whatever
        // the error (a read-only folder refuses the move before it looks at the name).
        const int error = folder.Move(oldName, candidate);
        if (error == 0) {
            numbers.SetLowestPossiblyFree(key, n + 1);
            EntryResult renamed{oldName, candidate, EntryOutcome::Renamed};
            renamed.number = n;
            return renamed;
        }
        if (folder.Lookup(candidate))
            continue;
        numbers.SetLowestPossiblyFree(key, n);
        EntryResult failed = FailedMove(oldName, candidate, error, folder);
        failed.number = n;
        return failed;
    }
}

// The new name of a listed file as the rules make it, before the walk looks at the folder.
struct BuiltName
{
    Text text;
    std::string bytes;
    BuiltOutcome outcome;
    std::optional<std::string> notANumber; ///< the text that stopped the number shift
};

// Builds into `built`, whose strings may hold an earlier name.
void BuildName(const NameBuilder& builder, std::string_view oldName, const NameContext& context,
               BuiltName& built)
{
    built.notANumber.reset();
    try {
        built.text = builder.BuildText(DecodeName(oldName), context, built.outcome);
    } catch (const ConversionError& error) {
        built.text.clear();
        built.bytes.clear();
        built.notANumber = error.FailedText();
        return;
    }
    built.bytes = EncodeName(built.text);
}

RefusalReason ReasonOfRule(RuleRefusal refusal)
{
    switch (refusal) {
    case RuleRefusal::NoDateTaken:
        return RefusalReason::NoDateTaken;
    case RuleRefusal::NoModificationTime:
        return RefusalReason::NoModificationTime;
    case RuleRefusal::PatternTimedOut:
        return RefusalReason::PatternTimedOut;
    case RuleRefusal::None:
        break;
    }
    return RefusalReason::None;
}

} // namespace

std::size_t BatchReport::Renamed() const
{
    return renamedNotKept + static_cast<std::size_t>(
                                std::count_if(entries.begin(), entries.end(), [](const EntryResult& entry) {
                                    return entry.outcome == EntryOutcome::Renamed;
                                }));
}

std::size_t BatchReport::NotRenamed() const
{
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), KeptItsName));
}

BatchReport WalkBatch(std::span<const std::string_view> names, const NameBuilder& builder,
                      FolderState& folder, BatchEvents* events, std::size_t runStart)
{
    BatchReport report;
    report.listed = names.size();
    const bool keepsEveryResult = !events || events->KeepsEveryResult();
    if (keepsEveryResult)
        report.entries.reserve(names.size());
    const bool numberOnCollision = builder.NumberOnCollision();
    const FactNeeds needs = builder.Needs();
    FileFacts facts;
    NameContext context;
    context.count = names.size();
    const NameLimit nameLimit = folder.NameMax();
    CollisionNumbers numbers;
    if (events)
        events->WalkStarted(names.size());
    // The result in hand: its strings are reused from file to file, so that a renamed file that
    // the report only counts costs no allocation.
    EntryResult result;
    const auto record = [&] {
        if (events)
            events->EntryDone(result);
        if (keepsEveryResult ||
            (result.outcome != EntryOutcome::Renamed && result.outcome != EntryOutcome::Unchanged))
            report.entries.push_back(result);
        else if (result.outcome == EntryOutcome::Renamed)
            ++report.renamedNotKept;
        else
            ++report.unchangedNotKept;
    };
    const auto set = [&](const std::string& oldName, std::string_view target, EntryOutcome outcome) {
        result.oldName.assign(oldName);
        result.target.assign(target);
        result.outcome = outcome;
        result.error = 0;
        result.reason = RefusalReason::None;
        result.number = 0;
    };

    BuiltName built;     // its strings are reused from name to name
    std::string oldName; // the name in hand, as the folder's moves take it
    // The last name the walk gave a file by the rule itself (not a numbered one): the files of a
    // folder that all want one name find it taken by the first of them.
    std::string given;
    for (size_t index = 0; index < names.size(); ++index) {
        if (events && events->StopRequested()) {
            report.completed = false;
            report.stopped = true;
            return report;
        }
        oldName.assign(names[index]);
        context.position = index;
        context.runPosition = runStart + index;
        if (needs.Any()) {
            facts = folder.Facts(oldName, needs);
            context.facts = &facts;
        }
        BuildName(builder, oldName, context, built);
        if (built.notANumber) {
            set(oldName, {}, EntryOutcome::NotANumber);
            record();
            report.completed = false;
            report.notANumber = built.notANumber;
            return report;
        }
        const Text& newText = built.text;
        const std::string& newName = built.bytes;
        if (built.outcome.refusal != RuleRefusal::None) {
            set(oldName, {}, EntryOutcome::Refused);
            result.reason = ReasonOfRule(built.outcome.refusal);
            record();
            continue;
        }
        if (!built.outcome.accepted) {
            set(oldName, newName, EntryOutcome::Forbidden);
            record();
            report.completed = false;
            return report;
        }
        if (newName == oldName) {
            set(oldName, newName, EntryOutcome::Unchanged);
            record();
            continue;
        }
        if (auto refused = RefusalBeforeMove(oldName, newName, nameLimit, numberOnCollision, folder)) {
            result = std::move(*refused);
            record();
            continue;
        }

        // The move itself is the existence test: it never replaces, and fails with EEXIST when
        // the name is taken, which saves a look-up for every file whose new name is free. A name
        // this walk gave a file needs no look-up either to tell that a file bears it.
        const int error = folder.Move(oldName, newName);
        if (error == 0) {
            set(oldName, newName, EntryOutcome::Renamed);
            given.assign(newName);
        } else if (error != EEXIST || (newName != given && !HoldsFile(folder, newName)))
            result = FailedMove(oldName, newName, error, folder);
        else if (!numberOnCollision)
            result = {oldName, newName, EntryOutcome::Taken, error, RefusalReason::NameTaken};
        else
            result = MoveToNumberedName(oldName, newName, newText, folder, numbers, nameLimit);
        if (result.outcome == EntryOutcome::Renamed) {
            numbers.NameFreed(oldName);
            // A file the walk moved to a name is never one it moves later: each listed name comes
            // once, and a listed name (in any letter case where case is ignored) still in the
            // folder would have made the move to it fail. Only a change from outside does.
            if (oldName == given)
                given.clear();
        }
        record();
    }
    return report;
}

BatchReport WalkBatch(std::span<const std::string_view> names, const RenameOptions& options,
                      FolderState& folder, BatchEvents* events)
{
    return WalkBatch(names, NameBuilder(NormalisedOptions(options)), folder, events);
}

BatchReport WalkBatch(const std::vector<std::string>& names, const RenameOptions& options,
                      FolderState& folder, BatchEvents* events)
{
    const std::vector<std::string_view> views(names.begin(), names.end());
    return WalkBatch(views, options, folder, events);
}

FolderPicture::FolderPicture(const std::vector<FolderItem>& items, FolderFacts facts,
                             EntryRefusal entryRefusal)
    : m_facts(facts), m_entryRefusal(std::move(entryRefusal))
{
    m_entries.reserve(items.size() + 2);
    for (const FolderItem& item : items)
        m_entries.emplace(Key(item.name), item.kind);
    m_entries.emplace(".", EntryKind::Folder);
    m_entries.emplace("..", EntryKind::Folder);
}

std::string FolderPicture::Key(const std::string& name) const
{
    return m_facts.caseInsensitive ? CaseKey(name, m_facts.folding) : name;
}

FileFacts FolderPicture::Facts(const std::string& name, FactNeeds needs)
{
    return m_factSource ? m_factSource->Facts(name, needs) : FileFacts{};
}

std::optional<EntryKind> FolderPicture::Lookup(const std::string& name)
{
    const auto found = m_entries.find(Key(name));
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

// The checks come in the order in which the system makes them, so that a name that is both taken
// and in a read-only folder gets the same answer here as on disk.
int FolderPicture::Move(const std::string& from, const std::string& to)
{
    const auto source = m_entries.find(Key(from));
    if (source == m_entries.end() || to.empty())
        return ENOENT;
    if (!m_facts.nameLimit.Admits(to))
        return ENAMETOOLONG;
    if (m_facts.writeError == EROFS)
        return EROFS;
    const std::string target = Key(to);
    // Where letter case is ignored, a new spelling of the entry's own name is the entry itself.
    if (target != source->first && m_entries.contains(target))
        return EEXIST;
    if (m_facts.writeError != 0)
        return m_facts.writeError;
    if (m_entryRefusal) {
        if (const int refusal = m_entryRefusal(from))
            return refusal;
    }
    auto entry = m_entries.extract(source); // the same node under its new name: no allocation
    entry.key() = target;
    m_entries.insert(std::move(entry));
    return 0;
}

namespace {

// Views of the list's names, which stay valid while the list is not read again.
std::vector<std::string_view> ListedNames(const FileList& list)
{
    std::vector<std::string_view> names;
    names.reserve(list.Count());
    for (const FileEntry& entry : list.Entries())
        names.push_back(entry.name);
    return names;
}

} // namespace

BatchReport PlanBatch(std::span<const std::string_view> names, const NameBuilder& builder,
                      FileSystem& fileSystem, BatchEvents* events, FolderPicture::EntryRefusal refusal,
                      std::size_t runStart)
{
    const std::vector<FolderItem> items = fileSystem.ReadCurrentFolder();
    const int readError = fileSystem.ReadError();
    if (!refusal)
        refusal = [&fileSystem](const std::string& name) { return fileSystem.MoveRefusalOf(name); };
    const FolderFacts facts = fileSystem.CurrentFolderFacts(items);
    FolderPicture picture(items, facts, std::move(refusal));
    picture.ForwardFactsTo(&fileSystem);
    BatchReport report = WalkBatch(names, builder, picture, events, runStart);
    report.readError = readError;
    report.entriesForeseen = facts.entriesForeseen;
    return report;
}

void StartBatch(FileList& list, FileSystem& fileSystem, const BatchSteps& steps)
{
    if (steps.readFirst)
        list.RescanFiles();
    fileSystem.ChangeFolder(list.ListedFolder());
}

void FinishBatch(BatchReport& report, FileList& list, BatchEvents& events, const BatchSteps& steps)
{
    report.readError = list.ReadError();
    if (report.StoppedAtForbiddenName())
        events.ShowForbiddenName(report.entries.back());
    if (steps.kind == BatchKind::Run && steps.readAfter)
        list.RescanFiles();
}

BatchReport PlanBatch(std::span<const std::string_view> names, const RenameOptions& options,
                      FileSystem& fileSystem, BatchEvents* events, FolderPicture::EntryRefusal refusal)
{
    return PlanBatch(names, NameBuilder(NormalisedOptions(options)), fileSystem, events, std::move(refusal));
}

BatchReport RunBatch(const NameBuilder& builder, FileList& list, FileSystem& fileSystem, BatchEvents& events,
                     BatchSteps steps)
{
    WaitCursor cursor(events);
    StartBatch(list, fileSystem, steps);

    // The list is not re-read during the walk: each entry is the name its file had before the run.
    const std::vector<std::string_view> names = ListedNames(list);
    BatchReport report;
    if (steps.kind == BatchKind::DryRun) {
        report = PlanBatch(names, builder, fileSystem, &events, {}, steps.runStart);
    } else {
        report = WalkBatch(names, builder, fileSystem, &events, steps.runStart);
    }
    FinishBatch(report, list, events, steps);
    return report;
}

BatchReport RunBatch(const RenameOptions& options, FileList& list, FileSystem& fileSystem,
                     BatchEvents& events, BatchSteps steps)
{
    return RunBatch(NameBuilder(NormalisedOptions(options)), list, fileSystem, events, steps);
}

void ReportBatchEnd(const BatchReport& report, BatchEvents& events)
{
    if (report.NotRenamed() != 0 || report.readError != 0)
        events.ShowKeptNames(report);
    if (report.notANumber)
        throw ConversionError(*report.notANumber);
}

void RunBatchRename(const RenameOptions& options, FileList& list, FileSystem& fileSystem, BatchEvents& events)
{
    ReportBatchEnd(RunBatch(options, list, fileSystem, events), events);
}

BatchReport PlanBatchInFolder(const std::string& folder, const std::vector<std::string>& names,
                              const NameBuilder& builder, BatchEvents* events)
{
    LinuxFileSystem fileSystem(folder);
    RefusalsAhead refusals(folder, names, fileSystem);
    const std::vector<std::string_view> views(names.begin(), names.end());
    return PlanBatch(views, builder, fileSystem, events,
                     [&refusals](const std::string& name) { return refusals.RefusalOf(name); });
}

BatchReport PlanBatchInFolder(const std::string& folder, const std::vector<std::string>& names,
                              const RenameOptions& options, BatchEvents* events)
{
    return PlanBatchInFolder(folder, names, NameBuilder(NormalisedOptions(options)), events);
}

} // namespace quillory
