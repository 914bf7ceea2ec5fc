// The floor for a batch of moves: one renameat2 system call per file, nothing else.
//
//   raw_rename_loop [--plain | --link | --placeholder] FOLDER PAIRS
//
// PAIRS is a file (or "-" for standard input) of old and new names, each ended by a NUL byte:
// old1 \0 new1 \0 old2 \0 new2 \0 ... (NUL is the one byte no file name can hold). The pairs are
// read before the clock starts; the moves use RENAME_NOREPLACE, so nothing is ever replaced. Prints
// the seconds the moves took and exits with 1 at the first move that fails.
//
// For file systems without the no-replace flag (FUSE ones such as sshfs), the other ways to move:
//   --plain        renameat, which replaces a file at the new name
//   --link         linkat under the new name, then unlinkat of the old one
//   --placeholder  an empty file created exclusively at the new name, then renameat onto it

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadAll(const char* path)
{
    if (std::strcmp(path, "-") == 0)
        return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class Way { NoReplace, Plain, Link, Placeholder };

// One move: 0 or the errno of the failed call.
int Move(Way way, int folder, const char* from, const char* to)
{
    switch (way) {
    case Way::NoReplace:
        return renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
    case Way::Plain:
        return renameat(folder, from, folder, to) == 0 ? 0 : errno;
    case Way::Link:
        if (linkat(folder, from, folder, to, 0) != 0)
            return errno;
        return unlinkat(folder, from, 0) == 0 ? 0 : errno;
    case Way::Placeholder: {
        const int placeholder = openat(folder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (placeholder < 0)
            return errno;
        close(placeholder);
        return renameat(folder, from, folder, to) == 0 ? 0 : errno;
    }
    }
    return EINVAL;
}

double Seconds(const timespec& from, const timespec& to)
{
    return static_cast<double>(to.tv_sec - from.tv_sec) +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    Way way = Way::NoReplace;
    if (argc == 4 && std::strcmp(argv[1], "--plain") == 0)
        way = Way::Plain;
    else if (argc == 4 && std::strcmp(argv[1], "--link") == 0)
        way = Way::Link;
    else if (argc == 4 && std::strcmp(argv[1], "--placeholder") == 0)
        way = Way::Placeholder;
    else if (argc != 3) {
        std::fprintf(stderr, "usage: %s [--plain | --link | --placeholder] FOLDER PAIRS\n", argv[0]);
        return 2;
    }
    argv += argc - 3; // FOLDER and PAIRS
    std::string pairs;
    try {
        pairs = ReadAll(argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    // Pointers into `pairs`: every name already ends with its NUL.
    std::vector<const char*> names;
    for (std::size_t start = 0; start < pairs.size();) {
        const std::size_t end = pairs.find('\0', start);
        if (end == std::string::npos)
            break;
        names.push_back(pairs.data() + start);
        start = end + 1;
    }
    if (names.size() % 2 != 0) {
        std::fprintf(stderr, "%s: odd number of names\n", argv[2]);
        return 2;
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }

    timespec started{};
    timespec finished{};
    clock_gettime(CLOCK_MONOTONIC, &started);
    for (std::size_t i = 0; i < names.size(); i += 2) {
        if (const int error = Move(way, folder, names[i], names[i + 1])) {
            std::fprintf(stderr, "%s -> %s: %s\n", names[i], names[i + 1], std::strerror(error));
            return 1;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &finished);
    close(folder);
    std::printf("%.6f\n", Seconds(started, finished));
    return 0;
}
