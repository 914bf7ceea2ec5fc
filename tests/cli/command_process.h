#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// quillory-rename as a real process: its exit status, standard output and standard error.
struct ProcessResult
{
    int status = -1; ///< the exit status, or 128 + N when signal N ended it
    std::string out, err;
};

struct ProcessOptions
{
    std::string stdoutPath;               ///< where standard output goes ("" for a pipe)
    std::vector<std::string> environment; ///< "NAME=value" entries set on top of the test's own
    bool asNobody = false;                ///< drop to the user and group 65534 before the start
    /// Standard output is a pipe already full when the program starts: its first write waits until
    /// the test reads the pipe (Wait does, and leaves the filling out of the output).
    bool stdoutFull = false;
    std::size_t addressSpace = 0; ///< the program's cap on address space (RLIMIT_AS) in bytes; 0: none
    rlim_t openFiles = 0;         ///< the program's hard and soft cap on open files (RLIMIT_NOFILE); 0: none
};

inline ProcessOptions StdoutTo(const std::string& path)
{
    ProcessOptions options;
    options.stdoutPath = path;
    return options;
}

inline ProcessOptions AsNobody()
{
    ProcessOptions options;
    options.asNobody = true;
    return options;
}

inline ProcessOptions WithEnvironment(const std::string& entry)
{
    ProcessOptions options;
    options.environment.push_back(entry);
    return options;
}

// Reads two pipes to their ends side by side, so that neither fills up while the other is read.
inline void ReadBoth(int firstFd, std::string& first, int secondFd, std::string& second)
{
    pollfd fds[2] = {{firstFd, POLLIN, 0}, {secondFd, POLLIN, 0}};
    std::string* texts[2] = {&first, &second};
    char buffer[65536];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                texts[i]->append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                fds[i].fd = -1;
        }
    }
}

// Whether the user 'nobody' can reach `path` for `access`'s `mode`, asked of a child that has
// become that user, as the kernel answers it (every folder on the way counts).
inline bool NobodyCanReach(const std::string& path, int mode)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(access(path.c_str(), mode) == 0 ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program as the user 'nobody' starts it. The build folder may be out of that user's reach (a
// clone under /root, or in a home folder of mode 0700): then a copy in a folder of mode 0755 in
// the temporary folder is run, removed when the tests end. The program loads only system
// libraries, which every user reaches.
class NobodyProgram
{
public:
    static const NobodyProgram& Get()
    {
        static const NobodyProgram program;
        return program;
    }
    const std::string& Path() const { return m_path; }
    /// Why 'nobody' cannot run the program, or "" when it can.
    const std::string& WhyNot() const { return m_whyNot; }

    ~NobodyProgram()
    {
        std::error_code ignored;
        if (!m_copyFolder.empty())
            std::filesystem::remove_all(m_copyFolder, ignored);
    }
    NobodyProgram(const NobodyProgram&) = delete;
    NobodyProgram& operator=(const NobodyProgram&) = delete;

private:
    NobodyProgram()
    {
        if (geteuid() != 0) {
            m_whyNot = "the tests do not run as root, and only root can become the user 'nobody'";
            return;
        }
        if (NobodyCanReach(QUILLORY_RENAME, X_OK)) {
            m_path = QUILLORY_RENAME;
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillory-program-XXXXXX";
        std::error_code error;
        if (mkdtemp(folder.data()) == nullptr) {
            m_whyNot = "no folder for a copy of the program could be made: " + folder;
            return;
        }
        m_copyFolder = folder;
        const std::string copy = folder + "/quillory-rename";
        std::filesystem::copy_file(QUILLORY_RENAME, copy, error);
        if (error || chmod(folder.c_str(), 0755) != 0 || chmod(copy.c_str(), 0755) != 0) {
            m_whyNot = "the program could not be copied to " + folder;
            return;
        }
        if (!NobodyCanReach(copy, X_OK)) {
            m_whyNot = "the user 'nobody' can reach neither " + std::string(QUILLORY_RENAME) +
                       " nor its copy " + copy + " (set TMPDIR to a folder every user can enter)";
            return;
        }
        m_path = copy;
    }

    std::string m_path, m_whyNot, m_copyFolder;
};

// Why a test cannot run the program as 'nobody' on `folder`, or "" when it can.
inline std::string WhyNobodyCannotRunOn(const std::string& folder)
{
    if (const std::string& why = NobodyProgram::Get().WhyNot(); !why.empty())
        return why;
    if (!NobodyCanReach(folder, X_OK))
        return "the user 'nobody' cannot enter " + folder + " (set TMPDIR to a folder every user can enter)";
    return "";
}

// Starts quillory-rename; the caller reads and waits through the returned pid and pipes.
class CommandProcess
{
public:
    CommandProcess(const std::vector<std::string>& arguments, const ProcessOptions& options = {})
    {
        const std::string program =
            options.asNobody ? NobodyProgram::Get().Path() : std::string(QUILLORY_RENAME);
        int outPipe[2], errPipe[2];
        if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        if (options.stdoutFull)
            m_filled = Fill(outPipe[1]);
        m_pid = fork();
        if (m_pid == 0) {
            const int out = options.stdoutPath.empty()
                                ? outPipe[1]
                                : open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(errPipe[1], STDERR_FILENO);
            for (const std::string& entry : options.environment)
                putenv(const_cast<char*>(entry.c_str()));
            if (options.asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(120);
            const rlimit cap{options.addressSpace, options.addressSpace};
            if (options.addressSpace != 0 && setrlimit(RLIMIT_AS, &cap) != 0)
                _exit(121);
            const rlimit files{options.openFiles, options.openFiles};
            if (options.openFiles != 0 && setrlimit(RLIMIT_NOFILE, &files) != 0)
                _exit(122);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(outPipe[1]);
        close(errPipe[1]);
        m_out = outPipe[0];
        m_err = errPipe[0];
    }
    ~CommandProcess()
    {
        if (m_pid > 0 && !m_waited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
        close(m_err);
    }
    CommandProcess(const CommandProcess&) = delete;
    CommandProcess& operator=(const CommandProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    ProcessResult Wait()
    {
        ProcessResult result;
        ReadBoth(m_out, result.out, m_err, result.err);
        result.out.erase(0, m_filled);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_waited = true;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    /// Waits (at most a minute) until the program is in its first write to a full standard output.
    void WaitUntilBlockedOnOutput() const
    {
        const std::string writing = std::to_string(SYS_write) + " 0x1 ";
        for (int waited = 0; waited < 60000; ++waited) {
            std::ifstream file("/proc/" + std::to_string(m_pid) + "/syscall");
            std::string call;
            std::getline(file, call);
            if (call.starts_with(writing))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the program never wrote to its standard output";
    }

private:
    // Writes into the pipe until it takes no more byte; returns how many it took.
    static std::size_t Fill(int fd)
    {
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, '#');
        std::size_t filled = 0;
        for (std::size_t size = block.size(); size != 0;) {
            const ssize_t n = write(fd, block.data(), size);
            if (n > 0)
                filled += static_cast<std::size_t>(n);
            else
                size = size == 1 ? 0 : 1;
        }
        fcntl(fd, F_SETFL, flags);
        return filled;
    }

    pid_t m_pid = -1;
    int m_out = -1, m_err = -1;
    bool m_waited = false;
    std::size_t m_filled = 0;
};

inline ProcessResult RunProcess(const std::vector<std::string>& arguments, const ProcessOptions& options = {})
{
    return CommandProcess(arguments, options).Wait();
}

inline std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = dir ? readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    if (dir)
        closedir(dir);
    return names;
}

// Empty files f000000, f000001, ...: many files, made fast.
inline void MakeEmptyFiles(const std::string& folder, int count)
{
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/f%06d", i);
        const int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

inline off_t SizeOf(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 ? info.st_size : 0;
}

// Waits (at most a minute) until the process has written its first output into the file.
inline void WaitForOutput(const std::string& path)
{
    for (int waited = 0; SizeOf(path) == 0 && waited < 60000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// What a real run prints, as a dry run's lines foresee it: "OLD -> NEW" on standard output for
// each file it will rename (numbered or not), and "quillory-rename: OLD: not renamed: REASON" for
// each file that will stay.
struct ForeseenRun
{
    std::string out, notRenamed;
};

inline ForeseenRun ForeseenByDryRun(const std::string& dryOut)
{
    static const std::string stays = ": will stay: ";
    static const std::string renamed = ": will be renamed";
    static const std::string numbered = ": will get the number (";
    ForeseenRun run;
    for (const std::string& line : Lines(dryOut)) {
        if (line.size() >= renamed.size() &&
            line.compare(line.size() - renamed.size(), renamed.size(), renamed) == 0)
            run.out += line.substr(0, line.size() - renamed.size()) + '\n';
        else if (const std::size_t number = line.rfind(numbered);
                 number != std::string::npos && line.back() == ')')
            run.out += line.substr(0, number) + '\n';
        else if (const std::size_t stay = line.find(stays); stay != std::string::npos)
            run.notRenamed += "quillory-rename: " + line.substr(0, stay) +
                              ": not renamed: " + line.substr(stay + stays.size()) + '\n';
    }
    return run;
}

// The lines of a real run's standard error that tell a file kept its name.
inline std::string NotRenamedLines(const std::string& err)
{
    std::string lines;
    for (const std::string& line : Lines(err)) {
        if (line.find(": not renamed: ") != std::string::npos)
            lines += line + '\n';
    }
    return lines;
}

// The dry run foresaw the real run: the same status, every rename, and every file that stayed
// with its reason; and it wrote nothing to standard error.
inline void ExpectForeseen(const ProcessResult& dry, const ProcessResult& real)
{
    const ForeseenRun foreseen = ForeseenByDryRun(dry.out);
    EXPECT_EQ(dry.status, real.status);
    EXPECT_EQ(foreseen.out, real.out);
    EXPECT_EQ(foreseen.notRenamed, NotRenamedLines(real.err));
    EXPECT_EQ(dry.err, "");
}
