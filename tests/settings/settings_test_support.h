#pragma once

#include "../files/temp_folder.h"
#include "../support/sanitizers.h"
#include "settings/admin_check.h"
#include "settings/check_box.h"
#include "settings/key_store.h"
#include "settings/message_boxes.h"
#include "settings/program_location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The full path of a program on PATH, or nothing.
inline std::optional<std::filesystem::path> FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Runs `body` in a child process and returns the text it returned, so that code which blocks or
// reads without end cannot take the test run down with it: a child still running after 30 seconds
// is killed and nothing is returned, and outside sanitizer builds the child's memory is capped.
// With `asNobody`, a child of a root test run first becomes the user 'nobody' (65534), for whom
// permission bits count.
inline std::optional<std::string> RunInChild(const std::function<std::string()>& body, bool asNobody = false)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string output;
        if (asNobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            output = std::string("cannot become nobody: ") + std::strerror(errno);
        } else {
#ifndef QUILLORY_TEST_SANITIZED
            const rlimit memory{1ul << 30, 1ul << 30};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            try {
                output = body();
            } catch (const std::exception& error) {
                output = std::string("uncaught exception: ") + error.what();
            }
        }
        for (std::size_t done = 0; done < output.size();) {
            const ssize_t n = ::write(pipeFds[1], output.data() + done, output.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0); // no destructors or exit handlers: they belong to the test process
    }
    ::close(pipeFds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string output;
    bool finished = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{pipeFds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            finished = n == 0;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (!finished)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// A real folder in /run, which belongs to root as every folder above it does, made by root with
// mode 0755 and removed at the end: a place that the machine-wide menu files may name. Only root
// can make it; for anyone else Path() is empty.
class TrustedFolder
{
public:
    TrustedFolder()
    {
        std::string pattern = "/run/quillory-test-XXXXXX";
        if (::geteuid() == 0 && ::mkdtemp(pattern.data()) != nullptr) {
            m_path = std::filesystem::canonical(pattern);
            std::filesystem::permissions(m_path, std::filesystem::perms(0755));
        }
    }
    ~TrustedFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TrustedFolder(const TrustedFolder&) = delete;
    TrustedFolder& operator=(const TrustedFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& relative) const { return m_path / relative; }

private:
    std::filesystem::path m_path;
};

// The user id of 'nobody', who owns the files of other users in the tests.
constexpr uid_t kNobody = 65534;

struct FakeAdminCheck : quillory::AdminCheck
{
    bool admin = false;
    std::optional<quillory::UntrustedProgram> untrusted; // every program is trusted unless set
    bool IsUserAdmin() const override { return admin; }
    std::optional<quillory::UntrustedProgram> WhyProgramIsUntrusted(const std::string&) const override
    {
        return untrusted;
    }
};

struct FakeProgramLocation : quillory::ProgramLocation
{
    std::string path = "/opt/quillory/bin/quillory";
    std::string ProgramFilePath() const override { return path; }
};

// Records what the handlers did, in order, so nested runs can be checked step by step.
using EventLog = std::vector<std::string>;

// A check box whose state changes from code run the bound click handler, as the window's box does.
class FakeCheckBox : public quillory::CheckBox
{
public:
    explicit FakeCheckBox(EventLog& log) : m_log(log) {}
    void BindClick(std::function<void()> handler) { m_onClick = std::move(handler); }
    bool Checked() const override { return m_checked; }
    void SetChecked(bool checked) override
    {
        if (checked == m_checked)
            return;
        m_checked = checked;
        m_log.push_back(checked ? "click:checked" : "click:unchecked");
        if (m_onClick)
            m_onClick();
    }

    void ShowChecked(bool checked) override
    {
        if (checked == m_checked)
            return;
        m_checked = checked;
        m_log.push_back(checked ? "shown:checked" : "shown:unchecked");
    }
    void ShowUntrustedProgram(const std::optional<quillory::UntrustedProgram>& untrusted) override
    {
        note = untrusted;
    }
    /// What the box shows beside it.
    std::optional<quillory::UntrustedProgram> note;

private:
    EventLog& m_log;
    bool m_checked = false;
    std::function<void()> m_onClick;
};

class RecordingMessageBoxes : public quillory::MessageBoxes
{
public:
    explicit RecordingMessageBoxes(EventLog& log) : m_log(log) {}
    void ShowConfirmation(const std::string& message) override { m_log.push_back("confirm:" + message); }
    void ShowUntrustedProgram(const quillory::UntrustedProgram& untrusted) override
    {
        m_log.push_back("untrusted:" + untrusted.path);
    }

private:
    EventLog& m_log;
};

// Keys in memory, with switches for the refusals that a real store shows only without root rights.
class MemoryKeyStore : public quillory::KeyStore
{
public:
    std::map<std::string, std::map<std::string, quillory::StoredValue>> keys;
    bool fullAccess = true; // false: opens are refused, nothing can be written or deleted
    bool deletable = true;  // false: deletions fail

    bool OpenKey(const std::string& path, bool create) override
    {
        if (!fullAccess)
            return false;
        if (keys.count(path))
            return true;
        if (!create)
            return false;
        keys[path];
        return true;
    }
    std::optional<quillory::StoredValue> ReadValue(const std::string& path, const std::string& name) override
    {
        const auto key = keys.find(path);
        if (key == keys.end())
            return std::nullopt;
        const auto value = key->second.find(name);
        return value == key->second.end() ? std::nullopt : std::optional(value->second);
    }
    bool WriteString(const std::string& path, const std::string& name, const std::string& value) override
    {
        if (!fullAccess || !keys.count(path))
            return false;
        keys[path][name] = quillory::StoredValue{quillory::kTypeString, value, true};
        return true;
    }
    bool DeleteKey(const std::string& path) override
    {
        if (!fullAccess || !deletable)
            return false;
        bool erased = false;
        for (auto it = keys.begin(); it != keys.end();) {
            if (it->first == path || it->first.starts_with(path + "\\")) {
                it = keys.erase(it);
                erased = true;
            } else {
                ++it;
            }
        }
        return erased;
    }
};

struct MemoryKeyStores : quillory::KeyStores
{
    MemoryKeyStore currentUser, classesRoot;
    quillory::KeyStore& Store(quillory::RootKey root) override
    {
        return root == quillory::RootKey::CurrentUser ? currentUser : classesRoot;
    }
};

// Names the instances of a table by the case's own `name` field.
struct CaseName
{
    template <class Param> std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};
