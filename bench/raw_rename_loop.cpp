// The floor for a batch of moves: one renameat2 system call per file, nothing else.
//
//   raw_rename_loop FOLDER PAIRS
//
// PAIRS is a file (or "-" for standard input) of old and new names, each ended by a NUL byte:
// old1 \0 new1 \0 old2 \0 new2 \0 ... (NUL is the one byte no file name can hold). The pairs are
// read before the clock starts; the moves use RENAME_NOREPLACE, so nothing is ever replaced. Prints
// the seconds the moves took and exits with 1 at the first move that fails.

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

double Seconds(const timespec& from, const timespec& to)
{
    return static_cast<double>(to.tv_sec - from.tv_sec) +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER PAIRS\n", argv[0]);
        return 2;
    }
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
        if (renameat2(folder, names[i], folder, names[i + 1], RENAME_NOREPLACE) != 0) {
            std::fprintf(stderr, "%s -> %s: %s\n", names[i], names[i + 1], std::strerror(errno));
            return 1;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &finished);
    close(folder);
    std::printf("%.6f\n", Seconds(started, finished));
    return 0;
}
