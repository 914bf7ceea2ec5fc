#pragma once

// What every benchmark program needs: ending with a message, a clock, and the median of rounds.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quillory::bench {

/// Prints "program: what" on standard error and ends the benchmark with status 1.
[[noreturn]] inline void Fail(const char* program, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    std::exit(1);
}

/// Seconds on the monotonic clock.
inline double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// The median of the values (the mean of the middle two for an even count).
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// A whole decimal number from a command-line argument; anything else ends the benchmark.
inline std::size_t ParseCount(const char* program, const char* text)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0')
        Fail(program, std::string("not a number: ") + text);
    return static_cast<std::size_t>(value);
}

/// Creates an empty file of each name in the folder, which must exist; a failure ends the benchmark.
inline void CreateEmptyFiles(const char* program, const std::string& folder,
                             const std::vector<std::string>& names)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        Fail(program, folder + ": " + std::strerror(errno));
    for (const std::string& name : names) {
        const int file = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0)
            Fail(program, name + ": " + std::strerror(errno));
        close(file);
    }
    close(dir);
}

/// Runs a program with its standard output thrown away unless asked, and waits for it; a program
/// that cannot start or fails ends the benchmark.
inline void Run(const char* program, const std::vector<std::string>& arguments, bool showOutput = false)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!showOutput)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        Fail(program, arguments[0] + ": " + std::strerror(error));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(program, arguments[0] + " failed");
}

} // namespace quillory::bench
