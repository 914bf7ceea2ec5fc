#include "cli/rename_command.h"
#include "files/huge_pages.h"
#include "settings/punctuation_setting.h"
#include "settings/system_key_stores.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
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

// For a short-lived process whose memory is mostly buffers made one after another (this
// program's reading, sort keys, order and entries). Buffers under 4 MiB, which AdviseHugePages
// barely covers (only whole aligned 2 MiB stretches), come from the main heap instead of mappings
// of their own, which are unmapped when freed so that the next buffer faults every page in anew;
// freed memory stays in the heap for the next buffer; and the heap grows by at least 64 MiB at
// once, that first stretch asked for huge pages. Bigger buffers are mapped and advised as before,
// so that a list of a million files holds about as much memory as without this. Call it first
// thing in main, before threads start.
void ServeBigBuffersFromHugePages()
{
    constexpr int Stretch = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, Stretch * 4);
    mallopt(M_TOP_PAD, Stretch);
    // One allocation bigger than the heap's first room makes it grow by the whole stretch now.
    void* const before = sbrk(0);
    void* volatile room = std::malloc(std::size_t{1} << 20); // volatile: the pair is not optimised away
    std::free(room);
    void* const after = sbrk(0);
    if (before != reinterpret_cast<void*>(-1) && after != reinterpret_cast<void*>(-1) && after > before)
        quillory::AdviseHugePages(
            before, static_cast<std::size_t>(static_cast<char*>(after) - static_cast<char*>(before)));
}

} // namespace

int main(int argc, char** argv)
{
    ServeBigBuffersFromHugePages();
    std::ios::sync_with_stdio(false);
    InstallSignalHandlers();
    // The set chosen in the window applies when --punctuation is not given.
    const auto storedPunctuation = [] {
        quillory::SystemKeyStores stores;
        return quillory::StoredPunctuationChoice(stores);
    };
    return quillory::RunRenameCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                      storedPunctuation, &stopSignal, STDOUT_FILENO);
}
