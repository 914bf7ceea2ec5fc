#include "cli/rename_command.h"
#include "settings/punctuation_setting.h"
#include "settings/system_key_stores.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void RequestStop(int signal)
{
    stopSignal = signal;
}

// SIGINT, SIGTERM and SIGHUP stop the batch between two files, so the move in hand completes and
// every rename made is printed. A closed output pipe, and an undo log over the file size limit,
// are write errors the batch reports, not a silent death.
void InstallSignalHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// A recursive run holds one descriptor for each folder on the way down its tree: the soft limit
// on open files goes up to the hard one, so that the depth the system allows is reached.
void RaiseOpenFileLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    InstallSignalHandlers();
    RaiseOpenFileLimit();
    // The set chosen in the window applies when --punctuation is not given.
    const auto storedPunctuation = [] {
        quillory::SystemKeyStores stores;
        return quillory::StoredPunctuationChoice(stores);
    };
    try {
        return quillory::RunRenameCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                          std::cerr, storedPunctuation, &stopSignal, STDOUT_FILENO,
                                          quillory::ProgressSettings{STDERR_FILENO}, &std::cin);
    } catch (const std::bad_alloc&) {
        // The run tells what it had done when memory ran out; anything else ends here, in words.
        std::cout.flush();
        std::cerr << "quillory-rename: out of memory; stopped\n" << std::flush;
        return 1;
    }
}
