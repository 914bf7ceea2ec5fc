// Prepares folders for the batch benchmark and the exact moves that the raw loop makes.
//
//   bench_folder make FOLDER COUNT [SEED]   COUNT empty files with generated names, distinct even
//                                           after upper-casing (so upper-casing never collides)
//   bench_folder make-same FOLDER COUNT     COUNT empty files "1x.txt", "2x.txt", ...: removing the
//                                           leading digits gives all of them the name "x.txt"
//   bench_folder pairs FOLDER MODE [ARGS]   the moves as NUL-ended old/new pairs on standard output,
//                                           one pair for every file whose name changes, in the
//                                           order the folder is read in (byte order for "same")
//   bench_folder list-pairs FOLDER MODE [ARGS]
//                                           the same moves in the program's list order (the user's
//                                           alphabetical order), the order its batch moves in. MODE:
//       upper                  upper-case letters, extension kept
//       prefix TEXT            TEXT added at the start
//       replace SEARCH TEXT    every SEARCH replaced by TEXT, letter case matched, extension kept
//       same                   leading digits removed, then «x.txt», «x (1).txt», «x (2).txt», ...
//                              in name order, as the batch numbers them
//
// The new names come from the program's own name pipeline (NameBuilder); the benchmark checks
// that the other tools arrive at the same set of names.

#include "bench/bench_support.h"
#include "bench/name_generator.h"
#include "files/name_order.h"
#include "rules/build_new_name.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quillory;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_folder: %s\n", what.c_str());
    std::exit(1);
}

std::vector<std::string> ListFiles(const char* folderPath)
{
    DIR* folder = opendir(folderPath);
    if (folder == nullptr)
        Fail(std::string(folderPath) + ": " + std::strerror(errno));
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(folder);
    return names;
}

void WritePair(const std::string& oldName, const std::string& newName)
{
    std::fwrite(oldName.c_str(), 1, oldName.size() + 1, stdout);
    std::fwrite(newName.c_str(), 1, newName.size() + 1, stdout);
}

std::string UpperKey(const std::string& name)
{
    RenameOptions options;
    options.Mode = RenameMode::LetterCase;
    options.CaseStyle = AllUpper;
    static const NameBuilder builder(options);
    return builder.Build(name, NameContext{}).NewName;
}

// The names in the program's list order.
std::vector<std::string> InListOrder(const std::vector<std::string>& names)
{
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::string> ordered;
    ordered.reserve(names.size());
    for (const size_t index : NameOrder().SortedIndexes(views))
        ordered.push_back(names[index]);
    return ordered;
}

int Pairs(const char* folder, bool listOrder, int argc, char** argv)
{
    const std::string mode = argv[0];
    std::vector<std::string> names = ListFiles(folder);
    if (listOrder)
        names = InListOrder(names);
    if (mode == "same") {
        // Only the set of new names matters to the benchmark; name order makes it reproducible.
        if (!listOrder)
            std::sort(names.begin(), names.end());
        for (std::size_t i = 0; i < names.size(); ++i)
            WritePair(names[i], i == 0 ? "x.txt" : "x (" + std::to_string(i) + ").txt");
        return 0;
    }
    RenameOptions options;
    if (mode == "upper" && argc == 1) {
        options.Mode = RenameMode::LetterCase;
        options.CaseStyle = AllUpper;
    } else if (mode == "prefix" && argc == 2) {
        options.Mode = RenameMode::Addition;
        options.AddPlace = AtStart;
        options.AddText = argv[1];
    } else if (mode == "replace" && argc == 3) {
        options.Mode = RenameMode::Replacement;
        options.SearchText = argv[1];
        options.ReplacementText = argv[2];
    } else {
        Fail("unknown mode or wrong arguments: " + mode);
    }
    const NameBuilder builder(options);
    for (const std::string& name : names) {
        const NewNameResult result = builder.Build(name, NameContext{});
        if (result.Accepted && result.NewName != name)
            WritePair(name, result.NewName);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_folder make FOLDER COUNT [SEED] | make-same FOLDER COUNT |"
                             " pairs FOLDER upper|prefix TEXT|replace SEARCH TEXT|same\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "make") {
        const std::uint64_t seed = argc > 4 ? bench::ParseCount("bench_folder", argv[4]) : 20240612;
        bench::CreateEmptyFiles(
            "bench_folder", argv[2],
            bench::GenerateNames(bench::ParseCount("bench_folder", argv[3]), seed, UpperKey));
    } else if (command == "make-same") {
        std::vector<std::string> names;
        const std::size_t count = bench::ParseCount("bench_folder", argv[3]);
        for (std::size_t i = 1; i <= count; ++i)
            names.push_back(std::to_string(i) + "x.txt");
        bench::CreateEmptyFiles("bench_folder", argv[2], names);
    } else if (command == "pairs" || command == "list-pairs") {
        return Pairs(argv[2], command == "list-pairs", argc - 3, argv + 3);
    } else {
        Fail("unknown command: " + command);
    }
    return 0;
}
