#pragma once

// Real mounts of file systems with unusual rename rules (exFAT, NTFS with and without letter case,
// bindfs, sshfs with and without hard links), each on a small image or a folder of its own, for
// tests that must meet those rules on a real disk.
//
// The FUSE daemon runs in the foreground as our child with PR_SET_PDEATHSIG, so when the test
// process dies without its destructors (a crash, a kill, a timeout) the daemon gets SIGTERM and
// unmounts itself. The exFAT loop device is detached right after mounting: the kernel then only
// marks it to be freed when the daemon closes it, so it goes away with the daemon too. sshfs
// reaches a folder on the disk through an SSH server of the mount's own (on a loopback port, with
// keys made for it), which is a child with PR_SET_PDEATHSIG as well.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

enum class MountKind { ExFat, Ntfs, NtfsIgnoreCase, BindFs, Sshfs, SshfsNoLinks };

/// Whether this machine can mount FUSE at all (we are root and /dev/fuse opens read-write); when
/// it cannot, the reason. Tests skip only then: a missing tool or a failed mount is a failure.
inline std::optional<std::string> FuseUnavailableReason();

/// Whether `path` (spelled with links resolved) is the mount point of a mount in this process's
/// mount namespace, by /proc/self/mountinfo.
inline bool IsMountPoint(const std::string& path);

// One mounted file system in a temporary folder of its own under $TMPDIR (or /tmp). The
// destructor unmounts, waits until the daemon has exited and the loop device is free, and removes
// the folder; a mount that will not go away (a file left open on it) is reported as a test
// failure. Make it on the test's own thread: the daemon is stopped when the thread that made it ends.
class FuseMount
{
public:
    explicit FuseMount(MountKind kind);
    ~FuseMount();
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    bool Mounted() const { return m_mounted; }
    /// Why the mount failed: the failing command and its output; empty when mounted.
    const std::string& Why() const { return m_why; }
    /// The mount point: the empty root folder of the mounted file system.
    const std::string& Path() const { return m_path; }
    static const char* Name(MountKind kind);
    /// Mounts the same NTFS image again as the other NTFS kind: a folder that ignores case shows
    /// every name in lower case, and only a case-sensitive mount shows the spelling on disk.
    bool RemountAs(MountKind kind);

private:
    static std::vector<std::string> NtfsDaemon(MountKind kind, const std::string& image,
                                               const std::string& path);
    bool Run(const std::vector<std::string>& command, std::string* output = nullptr);
    bool MakeImage();
    bool StartDaemon(const std::vector<std::string>& command);
    bool WaitForMount();
    bool StopDaemon();
    void WaitForLoopDevice();
    bool StartSshServer();
    void StopSshServer();
    std::vector<std::string> SshfsDaemon(MountKind kind) const;

    MountKind m_kind;
    bool m_mounted = false;
    std::string m_why;
    std::string m_folder; // holds the image (or source folder), the daemon's log and the mount point
    std::string m_path;
    std::string m_loopDevice;
    std::string m_daemonCommand;
    pid_t m_daemon = -1;
    pid_t m_sshServer = -1;
    int m_sshPort = 0;
};

namespace fuse_mount_detail {

using Clock = std::chrono::steady_clock;

constexpr off_t ImageSize = 32 << 20;
constexpr auto MountTimeout = std::chrono::seconds(20);
constexpr auto ExitTimeout = std::chrono::seconds(10);
constexpr auto PollInterval = std::chrono::milliseconds(5);

// Polls `done` until it holds or `timeout` passes; says whether it held.
template <class Predicate> bool WaitFor(Predicate done, Clock::duration timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(PollInterval);
    }
    return true;
}

inline std::string Quoted(const std::vector<std::string>& command)
{
    std::string text;
    for (const std::string& word : command)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

inline std::string Tail(const std::string& text, size_t length = 4000)
{
    return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The full path of a tool: root's usual folders are searched besides $PATH, since the mount
// tools live in sbin, which a test runner's $PATH may leave out.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders =
        std::string(path ? path : "") + ":/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Starts `program` with `arguments` (argv[0] included), standard input from /dev/null and both
// outputs into `outputFd`. A daemon child also gets SIGTERM when this process dies.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, int outputFd,
                   bool dieWithParent)
{
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    const pid_t child = fork();
    if (child != 0)
        return child;
    if (dieWithParent) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
    }
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0 || dup2(outputFd, 1) < 0 || dup2(outputFd, 2) < 0)
        _exit(127);
    // A descriptor the test holds open on the mount must not keep the daemon's own mount busy.
    close_range(3, ~0U, 0);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// The exit status of a finished child, or 128 + the signal that ended it.
inline int ExitStatus(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline pid_t WaitForChild(pid_t child, int* status, int options)
{
    pid_t result;
    do
        result = waitpid(child, status, options);
    while (result < 0 && errno == EINTR);
    return result;
}

// Polls `ready` until it holds or the child `child` ends, for at most MountTimeout: says whether
// it held while the child runs. A child that ended is reaped, its status in `status`.
template <class Predicate> bool ReadyWhileRunning(pid_t child, Predicate ready, bool& ended, int& status)
{
    ended = false;
    const bool done = WaitFor(
        [&] {
            if (ready())
                return true;
            ended = WaitForChild(child, &status, WNOHANG) == child;
            return ended;
        },
        MountTimeout);
    return done && !ended;
}

// mountinfo writes space, tab, newline and backslash in a path as \ooo.
inline std::string UnescapeMountPath(const std::string& field)
{
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            path += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

struct CommandResult
{
    bool succeeded = false;
    std::string output;
    std::string failure; // the command, how it failed and its output
};

// Runs one command to its end, its outputs captured.
inline CommandResult RunCommand(const std::vector<std::string>& command)
{
    CommandResult result;
    const std::string program = FindProgram(command.front());
    if (program.empty()) {
        result.failure = command.front() + " is not installed (scripts/install-deps.sh installs it)";
        return result;
    }
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.failure = "pipe: " + std::string(std::strerror(errno));
        return result;
    }
    const pid_t child = Spawn(program, command, pipeEnds[1], false);
    close(pipeEnds[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count > 0)
            result.output.append(buffer, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0) {
        result.failure = Quoted(command) + " could not start: " + std::strerror(errno);
    } else if (WaitForChild(child, &status, 0) != child || ExitStatus(status) != 0) {
        result.failure = Quoted(command) + " failed with status " + std::to_string(ExitStatus(status)) +
                         ":\n" + Tail(result.output);
    } else {
        result.succeeded = true;
    }
    return result;
}

// The loop device's backing file, empty when the device is free.
inline std::string LoopBackingFile(const std::string& device)
{
    const std::string name = std::filesystem::path(device).filename().string();
    std::string file = ReadFile("/sys/block/" + name + "/loop/backing_file");
    while (!file.empty() && file.back() == '\n')
        file.pop_back();
    return file;
}

// A loopback port that nothing listens on now, or 0: the kernel picks it for a socket bound to port 0.
inline int FreeLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = probe >= 0 &&
                       bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (probe >= 0)
        close(probe);
    return bound ? ntohs(address.sin_port) : 0;
}

inline bool AcceptsConnections(int port)
{
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected =
        client >= 0 && connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (client >= 0)
        close(client);
    return connected;
}

} // namespace fuse_mount_detail

inline std::optional<std::string> FuseUnavailableReason()
{
    if (geteuid() != 0)
        return std::string("mounting test file systems needs root (loop devices, allow_other)");
    const int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0)
        return "cannot open /dev/fuse read-write: " + std::string(std::strerror(errno));
    close(fuse);
    return std::nullopt;
}

inline bool IsMountPoint(const std::string& path)
{
    std::ifstream mountinfo("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mountinfo, line)) {
        // Each line starts: mount id, parent id, major:minor, root inside the file system, mount point.
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        if (fields >> id >> parent >> device >> root >> mountPoint &&
            fuse_mount_detail::UnescapeMountPath(mountPoint) == path)
            return true;
    }
    return false;
}

inline const char* FuseMount::Name(MountKind kind)
{
    switch (kind) {
    case MountKind::ExFat:
        return "exfat";
    case MountKind::Ntfs:
        return "ntfs";
    case MountKind::NtfsIgnoreCase:
        return "ntfs-ignore-case";
    case MountKind::BindFs:
        return "bindfs";
    case MountKind::Sshfs:
        return "sshfs";
    case MountKind::SshfsNoLinks:
        return "sshfs-no-links";
    }
    return "unknown";
}

inline FuseMount::FuseMount(MountKind kind) : m_kind(kind)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillory-fuse-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        m_why = "mkdtemp " + pattern + ": " + std::strerror(errno);
        return;
    }
    // mountinfo spells mount points with links resolved.
    m_folder = std::filesystem::canonical(pattern).string();
    m_path = m_folder + "/mount";
    std::filesystem::create_directory(m_path);
    const std::string image = m_folder + "/image";

    std::vector<std::string> daemon;
    switch (kind) {
    case MountKind::ExFat:
        // exfat-fuse needs a block device, not an image file.
        if (!MakeImage() || !Run({"mkfs.exfat", image}) ||
            !Run({"losetup", "-f", "--show", image}, &m_loopDevice))
            return;
        while (!m_loopDevice.empty() && m_loopDevice.back() == '\n')
            m_loopDevice.pop_back();
        daemon = {"mount.exfat-fuse", "-d", m_loopDevice, m_path}; // -d keeps it in the foreground
        break;
    case MountKind::Ntfs:
    case MountKind::NtfsIgnoreCase:
        // -Q formats without zeroing the volume, so the image stays sparse.
        if (!MakeImage() || !Run({"mkntfs", "-Q", "-F", "-q", image}))
            return;
        daemon = NtfsDaemon(kind, image, m_path);
        break;
    case MountKind::BindFs:
        std::filesystem::create_directory(m_folder + "/source");
        daemon = {"bindfs", "-f", m_folder + "/source", m_path};
        break;
    case MountKind::Sshfs:
    case MountKind::SshfsNoLinks:
        std::filesystem::create_directory(m_folder + "/source");
        if (!StartSshServer())
            return;
        daemon = SshfsDaemon(kind);
        break;
    }
    m_mounted = StartDaemon(daemon) && WaitForMount();
    if (!m_loopDevice.empty()) {
        // While the daemon holds the device this only marks it to be freed on its last close.
        fuse_mount_detail::RunCommand({"losetup", "-d", m_loopDevice});
    }
}

inline FuseMount::~FuseMount()
{
    // After a lazy detach the kernel holds the loop device until the open files close; being
    // marked for freeing, it then goes by itself.
    if (StopDaemon())
        WaitForLoopDevice();
    StopSshServer();
    std::error_code ignored;
    if (!m_folder.empty() && !IsMountPoint(m_path))
        std::filesystem::remove_all(m_folder, ignored);
}

inline std::vector<std::string> FuseMount::NtfsDaemon(MountKind kind, const std::string& image,
                                                      const std::string& path)
{
    if (kind == MountKind::Ntfs)
        return {"ntfs-3g", "-o", "no_detach", image, path};
    return {"lowntfs-3g", "-o", "ignore_case,no_detach", image, path};
}

inline bool FuseMount::RemountAs(MountKind kind)
{
    const bool ntfs = [](MountKind k) {
        return k == MountKind::Ntfs || k == MountKind::NtfsIgnoreCase;
    }(m_kind);
    if (!ntfs || (kind != MountKind::Ntfs && kind != MountKind::NtfsIgnoreCase) || !StopDaemon())
        return false;
    m_kind = kind;
    m_mounted = StartDaemon(NtfsDaemon(kind, m_folder + "/image", m_path)) && WaitForMount();
    return m_mounted;
}

// Runs one step of the set-up; a failure becomes the reason the mount is missing.
inline bool FuseMount::Run(const std::vector<std::string>& command, std::string* output)
{
    fuse_mount_detail::CommandResult result = fuse_mount_detail::RunCommand(command);
    if (!result.succeeded)
        m_why = result.failure;
    else if (output)
        *output = result.output;
    return result.succeeded;
}

// A sparse image file of ImageSize bytes, which mkfs fills in.
inline bool FuseMount::MakeImage()
{
    const std::string image = m_folder + "/image";
    const int file = open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool sized = file >= 0 && ftruncate(file, fuse_mount_detail::ImageSize) == 0;
    if (!sized)
        m_why = "cannot make the image " + image + ": " + std::strerror(errno);
    if (file >= 0)
        close(file);
    return sized;
}

inline bool FuseMount::StartDaemon(const std::vector<std::string>& command)
{
    using namespace fuse_mount_detail;
    m_daemonCommand = Quoted(command);
    const std::string program = FindProgram(command.front());
    if (program.empty()) {
        m_why = command.front() + " is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    // A file, not a pipe: the daemon may write for as long as it runs, and nobody reads a pipe.
    const std::string log = m_folder + "/daemon.log";
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0) {
        m_why = "cannot write " + log + ": " + std::strerror(errno);
        return false;
    }
    m_daemon = Spawn(program, command, output, true);
    close(output);
    if (m_daemon < 0) {
        m_why = m_daemonCommand + " could not start: " + std::strerror(errno);
        return false;
    }
    return true;
}

// The daemon mounts and then serves; it is ready once the mount shows, and has failed if it ends.
inline bool FuseMount::WaitForMount()
{
    using namespace fuse_mount_detail;
    int status = 0;
    bool ended = false;
    if (ReadyWhileRunning(
            m_daemon, [&] { return IsMountPoint(m_path); }, ended, status))
        return true;
    const std::string log = Tail(ReadFile(m_folder + "/daemon.log"));
    if (ended) {
        m_daemon = -1;
        m_why = m_daemonCommand + " ended with status " + std::to_string(ExitStatus(status)) + ":\n" + log;
    } else {
        m_why = m_daemonCommand + " did not mount within " +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(MountTimeout).count()) +
                " s:\n" + log;
    }
    return false;
}

// Unmounts and waits for the daemon to exit: only then is the image written and closed. Says
// whether the mount went away cleanly rather than detached with files still open on it.
inline bool FuseMount::StopDaemon()
{
    using namespace fuse_mount_detail;
    bool detachedLazily = false;
    // A desktop's volume monitor may glance at a new mount for a moment: a busy mount gets a
    // couple of seconds before it counts as held open.
    for (int attempt = 0;
         attempt < 20 && IsMountPoint(m_path) && umount2(m_path.c_str(), 0) != 0 && errno == EBUSY; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (IsMountPoint(m_path) && umount2(m_path.c_str(), 0) != 0) {
        const std::string refusal = std::strerror(errno);
        const CommandResult fusermount = RunCommand({"fusermount3", "-u", m_path});
        if (!fusermount.succeeded) {
            detachedLazily = umount2(m_path.c_str(), MNT_DETACH) == 0;
            ADD_FAILURE() << m_path << " (" << Name(m_kind) << ") would not unmount (" << refusal
                          << "); is a file on it still open?\n"
                          << fusermount.failure;
        }
    }
    if (m_daemon < 0)
        return !detachedLazily;
    // A daemon whose mount was only detached serves its open files on: it is stopped at once.
    if (detachedLazily)
        kill(m_daemon, SIGTERM);
    int status = 0;
    const auto ended = [&] { return WaitForChild(m_daemon, &status, WNOHANG) == m_daemon; };
    if (!WaitFor(ended, ExitTimeout)) {
        ADD_FAILURE() << m_daemonCommand << " did not exit after the unmount; killing it";
        kill(m_daemon, SIGKILL);
        WaitForChild(m_daemon, &status, 0);
    }
    m_daemon = -1;
    return !detachedLazily;
}

inline void FuseMount::WaitForLoopDevice()
{
    using namespace fuse_mount_detail;
    if (m_loopDevice.empty())
        return;
    const std::string image = m_folder + "/image";
    // The backing file may read "<image> (deleted)".
    const auto released = [&] { return LoopBackingFile(m_loopDevice).rfind(image, 0) != 0; };
    if (released())
        return;
    // Freeing on the daemon's last close can lag behind its exit a little.
    if (!WaitFor(released, ExitTimeout)) {
        RunCommand({"losetup", "-d", m_loopDevice});
        if (!released())
            ADD_FAILURE() << m_loopDevice << " still holds " << image;
    }
}

// An SSH server of this mount's own, on a free loopback port: root logs in with a key made here
// for it, and the server's built-in SFTP (internal-sftp) serves, so no sftp-server is needed.
inline bool FuseMount::StartSshServer()
{
    using namespace fuse_mount_detail;
    const std::string keys = m_folder + "/ssh";
    std::filesystem::create_directory(keys);
    if (!Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys + "/host_key"}) ||
        !Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys + "/user_key"}))
        return false;
    std::filesystem::copy_file(keys + "/user_key.pub", keys + "/authorized_keys");
    // The server will not start without its privilege-separation folder, which only its service
    // makes; and it runs itself again for each connection, so it is started by its full path.
    std::error_code ignored;
    std::filesystem::create_directories("/run/sshd", ignored);
    const std::string server = FindProgram("sshd");
    if (server.empty()) {
        m_why = "sshd is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    const std::string log = m_folder + "/sshd.log";
    // Another program may take the free port before the server binds it: a server that ends at
    // once is started again on another port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_sshPort = FreeLoopbackPort();
        std::ofstream(keys + "/sshd_config")
            << "ListenAddress 127.0.0.1\nPort " << m_sshPort << "\nHostKey " << keys
            << "/host_key\nAuthorizedKeysFile " << keys
            << "/authorized_keys\nPermitRootLogin prohibit-password\nPasswordAuthentication no\n"
               "KbdInteractiveAuthentication no\nStrictModes no\nUsePAM no\nPidFile "
            << keys << "/sshd.pid\nSubsystem sftp internal-sftp\n";
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (output < 0) {
            m_why = "cannot write " + log + ": " + std::strerror(errno);
            return false;
        }
        m_sshServer = Spawn(server, {server, "-D", "-e", "-f", keys + "/sshd_config"}, output, true);
        close(output);
        if (m_sshServer < 0) {
            m_why = server + " could not start: " + std::strerror(errno);
            return false;
        }
        int status = 0;
        bool ended = false;
        if (ReadyWhileRunning(
                m_sshServer, [&] { return AcceptsConnections(m_sshPort); }, ended, status))
            return true;
        if (!ended)
            StopSshServer();
        m_sshServer = -1;
        m_why = server + " did not listen on port " + std::to_string(m_sshPort) + ":\n" + Tail(ReadFile(log));
    }
    return false;
}

inline void FuseMount::StopSshServer()
{
    using namespace fuse_mount_detail;
    if (m_sshServer < 0)
        return;
    kill(m_sshServer, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return WaitForChild(m_sshServer, &status, WNOHANG) == m_sshServer; }, ExitTimeout)) {
        ADD_FAILURE() << "sshd did not exit on SIGTERM; killing it";
        kill(m_sshServer, SIGKILL);
        WaitForChild(m_sshServer, &status, 0);
    }
    m_sshServer = -1;
}

inline std::vector<std::string> FuseMount::SshfsDaemon(MountKind kind) const
{
    const std::string keys = m_folder + "/ssh";
    // No cache anywhere, so that each look shows what another process did the moment before (a
    // killed run, an undo): dir_cache=no turns off sshfs's own cache of names and attributes,
    // attr_timeout=0 and entry_timeout=0 the kernel's (negative_timeout is 0 already).
    std::string options = "dir_cache=no,attr_timeout=0,entry_timeout=0,port=" + std::to_string(m_sshPort) +
                          ",IdentityFile=" + keys +
                          "/user_key,IdentitiesOnly=yes,BatchMode=yes,StrictHostKeyChecking=no,"
                          "UserKnownHostsFile=/dev/null,LogLevel=ERROR";
    // Without the server's hard links, link() fails with ENOSYS and a move takes a placeholder.
    if (kind == MountKind::SshfsNoLinks)
        options += ",disable_hardlink";
    // -F /dev/null: no ssh_config of this machine's user comes between.
    return {"sshfs", "-f", "-F", "/dev/null", "-o", options, "root@127.0.0.1:" + m_folder + "/source",
            m_path};
}
