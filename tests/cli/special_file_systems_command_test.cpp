// quillory-rename on exFAT, NTFS (case-sensitive and ignoring case), bindfs and sshfs (with and
// without hard links) through FUSE, and on the disk's own file system: every outcome, message and exit
// status, the dry run foreseeing the real run, and every file's content kept, also while another
// program races the batch for its new names.
#include "../files/temp_folder.h"
#include "../support/fuse_mount.h"
#include "command_process.h"

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>

namespace {

enum class Place { Disk, ExFat, Ntfs, NtfsIgnoreCase, BindFs, Sshfs, SshfsNoLinks };

const Place AllPlaces[] = {Place::Disk,   Place::ExFat, Place::Ntfs,        Place::NtfsIgnoreCase,
                           Place::BindFs, Place::Sshfs, Place::SshfsNoLinks};

const char* PlaceName(Place place)
{
    const char* names[] = {"disk", "exfat", "ntfs", "ntfs_ignore_case", "bindfs", "sshfs", "sshfs_no_links"};
    return names[static_cast<int>(place)];
}

// Where neither the no-replace rename nor hard links work, so that each move takes a placeholder.
bool MovesOntoPlaceholders(Place place)
{
    return place == Place::ExFat || place == Place::SshfsNoLinks;
}

// A folder to run in: a temporary folder on the disk, or an empty mounted file system.
class Playground
{
public:
    explicit Playground(Place place) : m_place(place)
    {
        if (place == Place::Disk) {
            m_path = m_disk.Path();
            return;
        }
        const MountKind kinds[] = {MountKind::ExFat,  MountKind::Ntfs,  MountKind::NtfsIgnoreCase,
                                   MountKind::BindFs, MountKind::Sshfs, MountKind::SshfsNoLinks};
        m_mount.emplace(kinds[static_cast<int>(place) - 1]);
        m_path = m_mount->Path();
    }
    bool Ready() const { return !m_mount || m_mount->Mounted(); }
    std::string Why() const { return m_mount ? m_mount->Why() : ""; }
    const std::string& Path() const { return m_path; }

    // Each file holds its own first name, so a lost or swapped file shows.
    bool Create(const std::string& name) const
    {
        const int fd = open((m_path + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        const bool written = write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
        return close(fd) == 0 && written;
    }

    // Name and content of every entry, as the folder lists them.
    std::map<std::string, std::string> Contents() const
    {
        std::map<std::string, std::string> contents;
        DIR* dir = opendir(m_path.c_str());
        while (const dirent* entry = dir ? readdir(dir) : nullptr) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                contents[name] = ReadWholeFile(m_path + "/" + name);
        }
        if (dir)
            closedir(dir);
        return contents;
    }

    // Name and content of every entry as the disk holds them: a folder that ignores case shows
    // every name in lower case, so its image is mounted again case-sensitively for this.
    std::map<std::string, std::string> StoredContents()
    {
        if (m_place == Place::NtfsIgnoreCase) {
            EXPECT_TRUE(m_mount->RemountAs(MountKind::Ntfs)) << m_mount->Why();
        }
        return Contents();
    }

private:
    Place m_place;
    TempFolder m_disk;
    std::optional<FuseMount> m_mount;
    std::string m_path;
};

std::multiset<std::string> Values(const std::map<std::string, std::string>& contents)
{
    std::multiset<std::string> values;
    for (const auto& [name, content] : contents)
        values.insert(content);
    return values;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

struct Case
{
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> arguments; // after the folder
    int status;
    std::string out, err;
    std::vector<std::string> after; // the names on disk afterwards, in byte order
};

const std::string LongText(250, 'x');

const Case Cases[] = {
    // On a folder that ignores case, the new spelling must really reach the disk.
    {"UpperCase",
     {"abc.txt", "mixed name.txt", "x"},
     {"--mode", "case", "--case", "upper", "--change-extension"},
     0,
     "abc.txt -> ABC.TXT\nmixed name.txt -> MIXED NAME.TXT\nx -> X\n",
     "",
     {"ABC.TXT", "MIXED NAME.TXT", "X"}},
    {"FirstLetterCapital",
     {"report.txt"},
     {"--mode", "case"},
     0,
     "report.txt -> Report.txt\n",
     "",
     {"Report.txt"}},
    {"AddAtStart",
     {"a.txt", "b.txt"},
     {"--mode", "add", "--add", "x_", "--at", "start"},
     0,
     "a.txt -> x_a.txt\nb.txt -> x_b.txt\n",
     "",
     {"x_a.txt", "x_b.txt"}},
    {"CollisionNumbers",
     {"1a.txt", "2a.txt", "a.txt"},
     {"--mode", "remove", "--remove", "digits"},
     0,
     "1a.txt -> a (1).txt\n2a.txt -> a (2).txt\n",
     "",
     {"a (1).txt", "a (2).txt", "a.txt"}},
    {"NameTakenWithoutNumbers",
     {"1a.txt", "a.txt"},
     {"--mode", "remove", "--remove", "digits", "--no-numbering"},
     3,
     "",
     "quillory-rename: 1a.txt: not renamed: the name “a.txt” is already taken\nquillory-rename: 0 renamed, 1 "
     "not renamed\n",
     {"1a.txt", "a.txt"}},
    {"WouldBeHidden",
     {"123.txt", "4b.txt"},
     {"--mode", "remove", "--remove", "digits"},
     3,
     "4b.txt -> b.txt\n",
     "quillory-rename: 123.txt: not renamed: the file would be hidden: the name “.txt” begins with a dot\n"
     "quillory-rename: 1 renamed, 1 not renamed\n",
     {"123.txt", "b.txt"}},
    {"NameTooLong",
     {"abcdef.txt"},
     {"--mode", "add", "--add", LongText, "--at", "end"},
     3,
     "",
     "quillory-rename: abcdef.txt: not renamed: the name is too long for this file system\n"
     "quillory-rename: 0 renamed, 1 not renamed\n",
     {"abcdef.txt"}},
    {"ShiftWhileOldNameStands",
     {"a1.txt", "a2.txt"},
     {"--mode", "shift"},
     0,
     "a1.txt -> a2 (1).txt\na2.txt -> a3.txt\n",
     "",
     {"a2 (1).txt", "a3.txt"}},
};

struct PlaceCase
{
    Place place;
    Case c;
};

void PrintTo(const PlaceCase& pc, std::ostream* os)
{
    *os << PlaceName(pc.place) << "/" << pc.c.name;
}

std::vector<PlaceCase> AllPlaceCases()
{
    std::vector<PlaceCase> all;
    for (const Place place : AllPlaces)
        for (const Case& c : Cases)
            all.push_back({place, c});
    return all;
}

// Runs the dry run and then the real run of one command on a playground.
std::pair<ProcessResult, ProcessResult> DryThenReal(const std::string& folder,
                                                    std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), folder);
    std::vector<std::string> dry = arguments;
    dry.push_back("--dry-run");
    ProcessResult dryResult = RunProcess(dry);
    return {dryResult, RunProcess(arguments)};
}

} // namespace

class FileSystemTable : public testing::TestWithParam<PlaceCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().place != Place::Disk) {
            if (const auto reason = FuseUnavailableReason())
                GTEST_SKIP() << "this machine cannot mount FUSE: " << *reason;
        }
    }
};

TEST_P(FileSystemTable, TellsTheTruthAndLosesNothing)
{
    const Case& c = GetParam().c;
    Playground playground(GetParam().place);
    ASSERT_TRUE(playground.Ready()) << playground.Why();
    for (const std::string& file : c.files)
        ASSERT_TRUE(playground.Create(file)) << file;
    const auto before = playground.Contents();
    ASSERT_EQ(before.size(), c.files.size());

    auto [dry, real] = DryThenReal(playground.Path(), c.arguments);
    EXPECT_EQ(real.status, c.status);
    EXPECT_EQ(real.out, c.out);
    // exFAT through FUSE, and sshfs without the server's hard links, have neither the no-replace
    // rename nor hard links: a batch that moved files there says once that each new name was
    // taken by a placeholder first.
    const std::string warning = "quillory-rename: " + playground.Path() +
                                ": this file system can neither move a file without replacing another nor "
                                "link it, so each new name was first taken by an empty placeholder; a "
                                "program that replaced that placeholder at the same instant would have lost "
                                "its file (see the man page)\n";
    const bool warned = real.err.ends_with(warning);
    EXPECT_EQ(warned, MovesOntoPlaceholders(GetParam().place) && !c.out.empty()) << real.err;
    if (warned)
        real.err.resize(real.err.size() - warning.size());
    EXPECT_EQ(real.err, c.err);
    ExpectForeseen(dry, real);

    const auto after = playground.StoredContents();
    std::vector<std::string> names;
    for (const auto& [name, content] : after)
        names.push_back(name);
    EXPECT_EQ(names, c.after);
    EXPECT_EQ(Values(after), Values(before));
}

INSTANTIATE_TEST_SUITE_P(OnEveryFileSystem, FileSystemTable, testing::ValuesIn(AllPlaceCases()),
                         [](const auto& param) {
                             return std::string(PlaceName(param.param.place)) + "_" + param.param.c.name;
                         });

class DryRunProperty : public testing::TestWithParam<Place>
{
};

// Random names and random rules: the dry run's every line and status equal the real run's, the
// real run's lines are the moves that happened, and no file is lost.
TEST_P(DryRunProperty, ForeseesTheRealRun)
{
    if (GetParam() != Place::Disk) {
        if (const auto reason = FuseUnavailableReason())
            GTEST_SKIP() << "this machine cannot mount FUSE: " << *reason;
    }
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<std::string> pieces = {"a", "B", "c", "1",        "2",   "09",  " ",   "  ", ".",
                                             "-", ",", "x", "\xD1\x8F", "txt", "TXT", "(1)", "'"};
    const std::vector<std::vector<std::string>> rules = {
        {"--mode", "case", "--case", "upper"},
        {"--mode", "case", "--case", "lower", "--change-extension"},
        {"--mode", "case", "--case", "each-word"},
        {"--mode", "remove", "--remove", "digits"},
        {"--mode", "remove", "--remove", "spaces", "--no-numbering"},
        {"--mode", "remove", "--remove", "edges"},
        {"--mode", "remove", "--remove", "punctuation", "--punctuation", ",.-", "--change-extension"},
        {"--mode", "replace", "--search", "a", "--replace", "B", "--ignore-case"},
        {"--mode", "add", "--add", "1", "--at", "2"},
        {"--mode", "shift", "--shift", "down"},
        {"--mode", "shift", "--no-numbering"},
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Playground playground(GetParam());
        ASSERT_TRUE(playground.Ready()) << playground.Why();
        const int files = std::uniform_int_distribution<int>(1, 12)(random);
        for (int i = 0; i < files; ++i) {
            std::string name;
            const int length = std::uniform_int_distribution<int>(1, 5)(random);
            for (int j = 0; j < length; ++j)
                name += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
            // A folder that ignores case shows names in lower case: created so, they read back as made.
            if (GetParam() == Place::NtfsIgnoreCase)
                name = AsciiLower(name);
            if (!name.starts_with('.') && !name.ends_with(' ') && !name.ends_with('.'))
                playground.Create(name); // a name the file system already bears in another spelling fails
        }
        const auto before = playground.Contents();
        const auto& rule = rules[std::uniform_int_distribution<size_t>(0, rules.size() - 1)(random)];
        SCOPED_TRACE(testing::PrintToString(rule));
        const auto [dry, real] = DryThenReal(playground.Path(), rule);
        ExpectForeseen(dry, real);

        // The lines are the truth: applied to the names before, they give the names after.
        std::map<std::string, std::string> expected = before;
        std::istringstream lines(real.out);
        for (std::string line; std::getline(lines, line);) {
            const size_t arrow = line.find(" -> ");
            ASSERT_NE(arrow, std::string::npos);
            const auto node = expected.extract(line.substr(0, arrow));
            ASSERT_FALSE(node.empty()) << line;
            ASSERT_TRUE(expected.emplace(line.substr(arrow + 4), node.mapped()).second) << line;
        }
        EXPECT_EQ(playground.StoredContents(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(OnEveryFileSystem, DryRunProperty, testing::ValuesIn(AllPlaces),
                         [](const auto& param) { return std::string(PlaceName(param.param)); });

namespace {

// The spellings of one letter in a script, which file systems that ignore case take for one name
// or for two by rules of their own: an NTFS or exFAT volume by the up-case table it carries,
// which keeps the dotless ı, the long ſ, the micro sign and the title-case ǅ apart from I, S, Μ
// and Ǆ, and upper-cases only one UTF-16 unit at a time.
const std::vector<std::string> LetterGroups = {
    "aA",     "éÉ",       "ÿŸ",       "ıIiİ",   "ſSs", "ßẞ",     "ǅǄǆ",    "ǈǇǉ", "ƀɃ",  "ⱥȺ",   "ɐⱯ", "ɫⱢ",
    "ꞔꟄ", "σΣς",      "ͷͶ",       "ͱͰ",     "ͳͲ",  "µΜμ",    "ϐΒβ",    "ϑΘθ", "άΆ",  "жЖ",   "ёЁ", "ӏӀ",
    "ԗԖ",     "ԧԦ",       "աԱ",       "აᲐ", "ⴀႠ",  "ꭰᎠ", "ᏸᏰ", "ⰰⰀ",  "ⲁⲀ",  "ａＡ", "ⅰⅠ", "ⓐⒶ",
    "𐐨𐐀",     "𐓘𐒰", "𞤢𞤀", "Kk",     "Ωω",  "Åå",     "ǳǲǱ",    "ǰJ̌",  "ŉʼN", "ﬀFF",  "ΐΪ́",
};

// The code points of a group, each as its own UTF-8 text.
std::vector<std::string> Letters(const std::string& group)
{
    std::vector<std::string> letters;
    for (size_t i = 0; i < group.size();) {
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(group[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        letters.push_back(group.substr(i, length));
        i += length;
    }
    return letters;
}

// Names from every group: each spelling alone before "q.txt", and all spellings in one name.
std::vector<std::string> ScriptNames()
{
    std::vector<std::string> names;
    for (const std::string& group : LetterGroups) {
        for (const std::string& letter : Letters(group))
            names.push_back(letter + "q.txt");
        names.push_back(group + ".txt");
    }
    return names;
}

// Each old name and what a run does with it: its line on standard output ("OLD -> NEW") or error
// ("quillory-rename: OLD: not renamed: ..."), by the old name.
std::map<std::string, std::string> OutcomesByName(const std::string& out, const std::string& notRenamed)
{
    std::map<std::string, std::string> outcomes;
    for (const std::string& line : Lines(out))
        outcomes[line.substr(0, line.find(" -> "))] = line;
    static const std::string prefix = "quillory-rename: ";
    for (const std::string& line : Lines(notRenamed))
        outcomes[line.substr(prefix.size(), line.find(": not renamed: ") - prefix.size())] = line;
    return outcomes;
}

struct CaseRun
{
    Place place;
    const char* letterCase;
};

void PrintTo(const CaseRun& run, std::ostream* os)
{
    *os << PlaceName(run.place) << "/" << run.letterCase;
}

} // namespace

class ScriptsInEveryCase : public testing::TestWithParam<CaseRun>
{
};

// Names from many scripts, upper-cased and lower-cased: outcome by outcome the dry run foresees
// the real run, a number is given only where another file bears the new name, and no file is lost.
TEST_P(ScriptsInEveryCase, DryRunForeseesEachOutcome)
{
    if (GetParam().place != Place::Disk) {
        if (const auto reason = FuseUnavailableReason())
            GTEST_SKIP() << "this machine cannot mount FUSE: " << *reason;
    }
    Playground playground(GetParam().place);
    ASSERT_TRUE(playground.Ready()) << playground.Why();
    // A name the file system already bears in another spelling is not made.
    size_t made = 0;
    for (const std::string& name : ScriptNames())
        made += playground.Create(name) ? 1 : 0;
    const auto before = playground.Contents();
    ASSERT_EQ(before.size(), made);

    const auto [dry, real] =
        DryThenReal(playground.Path(), {"--mode", "case", "--case", GetParam().letterCase});
    ExpectForeseen(dry, real);
    const ForeseenRun foreseen = ForeseenByDryRun(dry.out);
    const auto dryOutcomes = OutcomesByName(foreseen.out, foreseen.notRenamed);
    const auto realOutcomes = OutcomesByName(real.out, NotRenamedLines(real.err));
    std::vector<std::string> differing;
    for (const auto& [name, content] : before) {
        const auto dryOutcome = dryOutcomes.find(name);
        const auto realOutcome = realOutcomes.find(name);
        if ((dryOutcome == dryOutcomes.end()) != (realOutcome == realOutcomes.end()) ||
            (dryOutcome != dryOutcomes.end() && dryOutcome->second != realOutcome->second))
            differing.push_back(name);
    }
    EXPECT_EQ(differing, std::vector<std::string>{}) << differing.size() << " of " << made << " differ";

    // A numbered name «stem (N).txt» means «stem.txt» was another file's: it still is, as nothing
    // moves away from a name that a case change gives.
    for (const std::string& line : Lines(real.out)) {
        const std::string newName = line.substr(line.find(" -> ") + 4);
        const size_t number = newName.rfind(" (");
        if (number == std::string::npos)
            continue;
        const std::string plain = newName.substr(0, number) + newName.substr(newName.find(')', number) + 1);
        const std::string holder = ReadWholeFile(playground.Path() + "/" + plain);
        EXPECT_FALSE(holder.empty()) << line << ": nothing bears " << plain;
        EXPECT_NE(holder, ReadWholeFile(playground.Path() + "/" + newName)) << line << ": needed no number";
    }
    EXPECT_EQ(Values(playground.StoredContents()), Values(before));
}

INSTANTIATE_TEST_SUITE_P(OnEveryFileSystem, ScriptsInEveryCase, testing::ValuesIn([] {
                             std::vector<CaseRun> runs;
                             for (const Place place : AllPlaces)
                                 for (const char* letterCase : {"upper", "lower"})
                                     runs.push_back({place, letterCase});
                             return runs;
                         }()),
                         [](const auto& param) {
                             return std::string(PlaceName(param.param.place)) + "_" + param.param.letterCase;
                         });

namespace {

std::string Repeated(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

struct LengthCase
{
    Place place;
    const char* name;
    std::string added; // put before "a.txt"
    bool fits;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << PlaceName(c.place) << "/" << c.name;
}

const std::string Cyrillic = "\xd0\xb6";        // ж: 2 bytes, 1 UTF-16 unit
const std::string Deseret = "\xf0\x90\x90\x80"; // 𐐀: 4 bytes, 2 UTF-16 units

// "a.txt" and what is added before it: exFAT and NTFS take 255 UTF-16 units, the disk 255 bytes,
// and lowntfs-3g (which the NTFS that ignores case is mounted with) holds names to 255 bytes as
// well, as sshfs does by the limit its server's folder has.
const LengthCase LengthCases[] = {
    {Place::ExFat, "Cyrillic255Units", Repeated(Cyrillic, 250), true},
    {Place::ExFat, "Cyrillic256Units", Repeated(Cyrillic, 251), false},
    {Place::ExFat, "Deseret255Units", Repeated(Deseret, 125), true},
    {Place::ExFat, "Deseret257Units", Repeated(Deseret, 126), false},
    {Place::Ntfs, "Cyrillic255Units", Repeated(Cyrillic, 250), true},
    {Place::Ntfs, "Cyrillic256Units", Repeated(Cyrillic, 251), false},
    {Place::NtfsIgnoreCase, "Cyrillic255Bytes", Repeated(Cyrillic, 125), true},
    {Place::NtfsIgnoreCase, "Cyrillic257Bytes", Repeated(Cyrillic, 126), false},
    {Place::Disk, "Cyrillic255Bytes", Repeated(Cyrillic, 125), true},
    {Place::Disk, "Cyrillic257Bytes", Repeated(Cyrillic, 126), false},
    {Place::Sshfs, "Cyrillic255Bytes", Repeated(Cyrillic, 125), true},
    {Place::Sshfs, "Cyrillic257Bytes", Repeated(Cyrillic, 126), false},
};

} // namespace

class NameLength : public testing::TestWithParam<LengthCase>
{
};

// The limit is counted as the file system counts it: a name it takes is renamed, a longer one is
// refused before any move, by the dry run and the real run alike.
TEST_P(NameLength, CountsInTheFileSystemsOwnUnits)
{
    const LengthCase& c = GetParam();
    if (c.place != Place::Disk) {
        if (const auto reason = FuseUnavailableReason())
            GTEST_SKIP() << "this machine cannot mount FUSE: " << *reason;
    }
    Playground playground(c.place);
    ASSERT_TRUE(playground.Ready()) << playground.Why();
    ASSERT_TRUE(playground.Create("a.txt"));
    const std::string newName = c.added + "a.txt";

    const auto [dry, real] =
        DryThenReal(playground.Path(), {"--mode", "add", "--add", c.added, "--at", "start"});
    ExpectForeseen(dry, real);
    if (c.fits) {
        EXPECT_EQ(real.status, 0) << real.err;
        EXPECT_EQ(real.out, "a.txt -> " + newName + "\n");
        EXPECT_EQ(NamesIn(playground.Path()), std::set<std::string>{newName});
    } else {
        EXPECT_EQ(real.status, 3);
        EXPECT_NE(real.err.find("a.txt: not renamed: the name is too long for this file system"),
                  std::string::npos)
            << real.err;
        EXPECT_EQ(NamesIn(playground.Path()), std::set<std::string>{"a.txt"});
    }
}

INSTANTIATE_TEST_SUITE_P(OnEveryFileSystem, NameLength, testing::ValuesIn(LengthCases),
                         [](const auto& param) {
                             return std::string(PlaceName(param.param.place)) + "_" + param.param.name;
                         });

namespace {

// Runs quillory-rename under strace, which kills it with SIGKILL at the `when`-th call of
// `syscall`: the kill lands exactly between two steps of a move. Returns false when strace
// cannot be run.
// Runs quillory-rename under `strace -f -qq` with `options`; false when strace could not be run.
bool RunTraced(const std::vector<std::string>& options, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"strace", "-f", "-qq"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(QUILLORY_RENAME);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp("strace", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

bool RunKilledAt(const std::string& syscall, int when, const std::vector<std::string>& arguments)
{
    // The call is traced (into /dev/null): strace injects only into the calls it traces.
    return RunTraced(
        {"-o", "/dev/null", "-e", "inject=" + syscall + ":signal=KILL:when=" + std::to_string(when)},
        arguments);
}

bool StraceRuns()
{
    return RunKilledAt("renameat", 1000, {"--version"});
}

} // namespace

// A test on one place, skipped where the place needs FUSE and this machine cannot mount it.
class OnOnePlace : public testing::TestWithParam<Place>
{
protected:
    void SetUp() override
    {
        if (GetParam() != Place::Disk) {
            if (const auto reason = FuseUnavailableReason())
                GTEST_SKIP() << "this machine cannot mount FUSE: " << *reason;
        }
    }
};

class LearnsOnce : public OnOnePlace
{
};

// What a file system refuses for every file (the no-replace rename, hard links) is tried once per
// batch, not once per file: on a network file system each try is a round trip.
TEST_P(LearnsOnce, TriesWhatTheFileSystemRefusesOnce)
{
    if (!StraceRuns())
        GTEST_SKIP() << "strace cannot be run here";
    Playground playground(GetParam());
    ASSERT_TRUE(playground.Ready()) << playground.Why();
    constexpr int Files = 12;
    for (int i = 0; i < Files; ++i)
        ASSERT_TRUE(playground.Create("f" + std::to_string(i) + ".txt"));
    TempFolder traces;
    const std::string trace = traces / "trace";
    ASSERT_TRUE(RunTraced({"-o", trace, "-e", "trace=renameat2,linkat"},
                          {playground.Path(), "--mode", "add", "--add", "Z", "--at", "start"}));
    std::ifstream lines(trace);
    std::map<std::string, int> calls;
    for (std::string line; std::getline(lines, line);) {
        for (const char* call : {"renameat2(", "linkat("})
            calls[call] += line.find(call) != std::string::npos ? 1 : 0;
    }
    // Where the kernel knows the no-replace rename, it moves every file; elsewhere it is tried once,
    // and hard links are used for every file, or tried once where they are refused.
    const bool noReplace = GetParam() == Place::Disk;
    const bool links = GetParam() == Place::Ntfs || GetParam() == Place::NtfsIgnoreCase ||
                       GetParam() == Place::BindFs || GetParam() == Place::Sshfs;
    EXPECT_EQ(calls["renameat2("], noReplace ? Files : 1);
    EXPECT_EQ(calls["linkat("], noReplace ? 0 : links ? Files : 1);
    EXPECT_EQ(playground.Contents().size(), static_cast<std::size_t>(Files));
}

INSTANTIATE_TEST_SUITE_P(OnEveryFileSystem, LearnsOnce, testing::ValuesIn(AllPlaces),
                         [](const auto& param) { return std::string(PlaceName(param.param)); });

class UndoneOnce : public OnOnePlace
{
};

// Files of one size made in one second, each shifted down into the name the one before it left,
// then undone: a second undo of the log moves nothing and says nothing, also where the files
// cannot be told apart (sshfs keeps no inode numbers across a move, and whole seconds).
TEST_P(UndoneOnce, SecondUndoMovesNothing)
{
    Playground playground(GetParam());
    ASSERT_TRUE(playground.Ready()) << playground.Why();
    for (const std::string name : {"a1.txt", "a2.txt", "a3.txt"})
        ASSERT_TRUE(playground.Create(name)) << name;
    const auto before = playground.Contents();
    TempFolder logs;
    const std::string log = logs / "undo.log";
    const ProcessResult batch =
        RunProcess({playground.Path(), "--mode", "shift", "--shift", "down", "--undo-log", log});
    ASSERT_EQ(batch.status, 0) << batch.err;
    ASSERT_NE(playground.Contents(), before);

    const ProcessResult undo = RunProcess({"--undo", log});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(playground.Contents(), before);
    const ProcessResult again = RunProcess({"--undo", log});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(playground.Contents(), before);
}

INSTANTIATE_TEST_SUITE_P(OnEveryFileSystem, UndoneOnce, testing::ValuesIn(AllPlaces),
                         [](const auto& param) { return std::string(PlaceName(param.param)); });

class KilledAtEveryStep : public OnOnePlace
{
protected:
    void SetUp() override
    {
        OnOnePlace::SetUp();
        if (IsSkipped())
            return;
        if (!StraceRuns())
            GTEST_SKIP() << "strace cannot be run here";
    }
};

namespace {

// The names of the empty files that an undo told it left in place, unable to prove them the
// placeholders of a move cut short.
std::vector<std::string> PlaceholdersLeft(const std::string& err, const std::string& folder)
{
    std::vector<std::string> names;
    const std::string tail = ": left in place: an empty file";
    for (std::size_t end = err.find(tail); end != std::string::npos; end = err.find(tail, end + 1)) {
        const std::size_t start =
            err.rfind("quillory-rename: ", end) + std::string("quillory-rename: ").size();
        names.push_back(folder + "/" + err.substr(start, end - start));
    }
    return names;
}

} // namespace

// A batch with an undo log, killed at each step of each way a move is made here (the no-replace
// rename, link and unlink, a placeholder and the rename onto it, and the temporary name of a case
// change), then undone, and the same batch whole, then undone by an undo killed at each step in
// turn, then undone again: every file is back under its old name with its content, once, and
// nothing is left beside it: no second name, no placeholder, no temporary name. The one state no
// log can prove (a placeholder made, killed before its record) is told with its name; once it is
// removed by hand, the next undo finishes.
TEST_P(KilledAtEveryStep, UndoLeavesExactlyTheOldNames)
{
    Playground playground(GetParam());
    ASSERT_TRUE(playground.Ready()) << playground.Why();
    const std::vector<std::string> files = {"n1.txt", "n2.txt", "n3.txt"};
    const std::pair<const char*, std::vector<std::string>> batches[] = {
        {"prefix", {"--mode", "add", "--add", "Z", "--at", "start"}},
        {"upper case", {"--mode", "case", "--case", "upper"}},
    };
    // Each call the moves make, up to the calls of the second file's case change where the folder
    // ignores case (three moves, each up to two calls and five lines); a write is a line of the log.
    const std::pair<const char*, int> steps[] = {
        {"renameat2", 6}, {"renameat", 5}, {"linkat", 6}, {"unlinkat", 4}, {"write", 14}};
    // Undoes with `log` until the files are back: a placeholder told as left is removed by hand.
    const auto undoToTheEnd = [&](const std::string& log) {
        ProcessResult undo = RunProcess({"--undo", log});
        for (int round = 0; undo.status == 3 && round < 3; ++round) {
            const std::vector<std::string> left = PlaceholdersLeft(undo.err, playground.Path());
            if (left.empty())
                break;
            for (const std::string& path : left) {
                EXPECT_EQ(ReadWholeFile(path), "") << path;
                std::filesystem::remove(path);
            }
            undo = RunProcess({"--undo", log});
        }
        EXPECT_EQ(undo.status, 0) << undo.err;
    };
    TempFolder logs;
    for (const auto& [batch, options] : batches) {
        for (const bool killTheUndo : {false, true}) {
            for (const auto& [syscall, count] : steps) {
                for (int when = 1; when <= count; ++when) {
                    SCOPED_TRACE(std::string(batch) + ", " + (killTheUndo ? "its undo" : "the batch") +
                                 " killed at " + syscall + " " + std::to_string(when));
                    for (const auto& [name, content] : playground.Contents())
                        std::filesystem::remove(playground.Path() + "/" + name);
                    for (const std::string& file : files)
                        ASSERT_TRUE(playground.Create(file)) << file;
                    const auto before = playground.Contents();
                    const std::string log = logs / (std::string(batch) + (killTheUndo ? "undo" : "") +
                                                    syscall + std::to_string(when));
                    std::vector<std::string> arguments = {playground.Path()};
                    arguments.insert(arguments.end(), options.begin(), options.end());
                    arguments.insert(arguments.end(), {"--undo-log", log});
                    if (killTheUndo) {
                        const ProcessResult whole = RunProcess(arguments);
                        ASSERT_EQ(whole.status, 0) << whole.err;
                        ASSERT_TRUE(RunKilledAt(syscall, when, {"--undo", log}));
                    } else {
                        ASSERT_TRUE(RunKilledAt(syscall, when, arguments));
                    }
                    if (std::filesystem::exists(log))
                        undoToTheEnd(log);
                    EXPECT_EQ(playground.Contents(), before);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OnEveryFileSystem, KilledAtEveryStep, testing::ValuesIn(AllPlaces),
                         [](const auto& param) { return std::string(PlaceName(param.param)); });

namespace {

// Another program writing into the folder during a batch: it creates files of its own, exclusively,
// at the new names the batch is about to give (every other one), and notes each file it made. It
// takes each name the instant the batch's file 1, 3, 7 or 15 names before it has arrived, in turn, so
// that it comes both right at the batch's move and a few moves ahead, on fast and slow file
// systems alike.
class Intruder
{
public:
    Intruder(std::string folder, int files) : m_folder(std::move(folder)), m_files(files)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~Intruder() { Stop(); }

    // Stops and returns the contents of the files it made.
    const std::vector<std::string>& Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_made;
    }

private:
    std::string NewName(int i) const
    {
        char name[16];
        std::snprintf(name, sizeof name, "/zf%03d", i);
        return m_folder + name;
    }

    void Run()
    {
        struct stat info
        {
        };
        for (int i = 2; i < m_files && !m_stop; i += 2) {
            const int ahead[] = {1, 3, 7, 15};
            const int before = std::max(1, i - ahead[i / 2 % 4]);
            while (!m_stop && lstat(NewName(before).c_str(), &info) != 0) {
            }
            const int fd = open(NewName(i).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            const std::string content = "intruder " + std::to_string(i);
            if (write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()))
                m_made.push_back(content);
            close(fd);
        }
    }

    const std::string m_folder;
    const int m_files;
    std::atomic<bool> m_stop = false;
    std::vector<std::string> m_made;
    std::thread m_thread;
};

} // namespace

class RaceForTheNewNames : public OnOnePlace
{
};

// Where the file system offers a move that cannot replace (the no-replace rename, or a hard link),
// a file another program puts at a new name while the batch runs is never replaced: every file of
// either side is there afterwards, and the batch's lines tell where each of its files went. (exFAT
// is left out: there the instant between the look at the placeholder and the rename onto it stays
// open, as the batch warns.)
TEST_P(RaceForTheNewNames, NeitherSideLosesAFile)
{
    Playground playground(GetParam());
    ASSERT_TRUE(playground.Ready()) << playground.Why();
    constexpr int Files = 300;
    for (int i = 0; i < Files; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d", i);
        ASSERT_TRUE(playground.Create(name));
    }
    const auto before = playground.Contents();

    Intruder intruder(playground.Path(), Files);
    const ProcessResult batch =
        RunProcess({playground.Path(), "--mode", "add", "--add", "z", "--at", "start"});
    const std::vector<std::string> made = intruder.Stop();
    EXPECT_TRUE(batch.status == 0 || batch.status == 3) << batch.err;

    // The lines applied to the names before give the batch's files afterwards; the rest are the
    // intruder's, each with its own content.
    std::map<std::string, std::string> expected = before;
    for (const std::string& line : Lines(batch.out)) {
        const size_t arrow = line.find(" -> ");
        ASSERT_NE(arrow, std::string::npos) << line;
        const auto node = expected.extract(line.substr(0, arrow));
        ASSERT_FALSE(node.empty()) << line;
        ASSERT_TRUE(expected.emplace(line.substr(arrow + 4), node.mapped()).second) << line;
    }
    std::map<std::string, std::string> batchFiles;
    std::multiset<std::string> intruderFiles;
    for (const auto& [name, content] : playground.Contents()) {
        if (content.starts_with("intruder "))
            intruderFiles.insert(content);
        else
            batchFiles[name] = content;
    }
    EXPECT_EQ(batchFiles, expected);
    EXPECT_EQ(intruderFiles, std::multiset<std::string>(made.begin(), made.end()));
}

INSTANTIATE_TEST_SUITE_P(WhereMovesCannotReplace, RaceForTheNewNames,
                         testing::Values(Place::Disk, Place::Ntfs, Place::NtfsIgnoreCase, Place::BindFs,
                                         Place::Sshfs),
                         [](const auto& param) { return std::string(PlaceName(param.param)); });
