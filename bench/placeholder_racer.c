// An adversary for bench/intruder_bench.sh --intruder racer: it knows nothing of the batch's names
// or order, and races every empty placeholder the batch makes in FOLDER, where the file system has
// neither a no-replace move nor hard links.
//
//   usage: placeholder_racer FOLDER COUNT PLACED EVENTS
//
// It makes COUNT prepared files in FOLDER, ".intruder-N" holding "intruder N\n" (hidden names, which
// no batch renames; a stock in another folder of the same mount won far less often, its renames
// coming later). It watches FOLDER with inotify for IN_CREATE: a move that renames a file creates
// no entry, so every entry created there is a placeholder of the batch, the temporary names of a
// move through one included. The instant an empty regular file appears, it renames its next
// prepared file onto it (renameat, which replaces), hoping that the batch's move then replaces
// ours. IN_CLOSE_WRITE and IN_MOVED_TO would tell it nothing sooner: the batch keeps its
// placeholder open until it has renamed onto it, and IN_MOVED_TO is the move itself. It sleeps
// between events: polling in a loop instead won far less often on a shared machine.
//
// It prints "ready" once the stock and the watch stand; on SIGTERM or SIGINT it writes each file
// it placed ("replaced intruder N NAME") into PLACED, prints the counts and ends. The look before
// the rename (an empty regular file) spares a batch's file that arrived first; it cannot spare one
// that arrives between the look and the rename.
//
// Which rename replaced which file cannot be told from what is left where a file is moved twice
// (a move through a temporary name carries our file on to the new name, where our next rename may
// replace it). So it also writes into EVENTS every entry the folder gained or lost, in the order
// the kernel made the changes: "create NAME", "delete NAME", "from COOKIE NAME", "to COOKIE NAME"
// (the two ends of a rename), which bench/intruder_ledger.awk replays.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "intruder_stock.h"

struct Placed
{
    int number;
    char name[NAME_MAX + 1];
};

struct Event
{
    uint32_t mask;
    uint32_t cookie;
    char* name;
};

static volatile sig_atomic_t stopping;

static void Stop(int signal)
{
    (void)signal;
    stopping = 1;
}

static void Fail(const char* what)
{
    perror(what);
    exit(1);
}

int main(int argc, char** argv)
{
    int count = argc == 5 ? atoi(argv[2]) : 0;
    if (argc != 5 || count <= 0) {
        fprintf(stderr, "usage: %s FOLDER COUNT PLACED EVENTS\n", argv[0]);
        return 2;
    }
    int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        Fail(argv[1]);
    MakeIntruderStock(folder, count);

    // The ending signals are let in only while it waits for events, so none is missed and none
    // cuts into a race.
    struct sigaction stop = {.sa_handler = Stop};
    sigaction(SIGTERM, &stop, NULL);
    sigaction(SIGINT, &stop, NULL);
    sigset_t ending, waiting;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_BLOCK, &ending, &waiting);
    int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 ||
        inotify_add_watch(watch, argv[1], IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) < 0)
        Fail("inotify");
    struct Placed* placed = malloc(count * sizeof *placed);
    int placedCount = 0, seen = 0, notEmpty = 0, refused = 0;
    struct Event* events = NULL;
    size_t eventCount = 0, eventRoom = 0;
    printf("ready\n");
    fflush(stdout);

    char buffer[64 * 1024] __attribute__((aligned(__alignof__(struct inotify_event))));
    struct pollfd watched = {.fd = watch, .events = POLLIN};
    while (!stopping) {
        if (ppoll(&watched, 1, NULL, &waiting) < 0) {
            if (errno != EINTR)
                Fail("ppoll");
            continue;
        }
        ssize_t length = read(watch, buffer, sizeof buffer);
        if (length < 0)
            Fail("inotify read");
        for (char* at = buffer; at < buffer + length;) {
            const struct inotify_event* event = (const struct inotify_event*)at;
            at += sizeof *event + event->len;
            if (event->mask & IN_Q_OVERFLOW)
                Fail("inotify queue overflow");
            if (event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            if (eventCount == eventRoom)
                events = realloc(events, (eventRoom = eventRoom ? 2 * eventRoom : 4096) * sizeof *events);
            events[eventCount++] = (struct Event){event->mask, event->cookie, strdup(event->name)};
            if (!(event->mask & IN_CREATE))
                continue;
            ++seen;
            struct stat info;
            if (fstatat(folder, event->name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
                info.st_size != 0) {
                ++notEmpty;
                continue;
            }
            if (placedCount == count)
                continue;
            char from[32];
            snprintf(from, sizeof from, ".intruder-%d", placedCount);
            if (renameat(folder, from, folder, event->name) != 0) {
                ++refused;
                continue;
            }
            placed[placedCount].number = placedCount;
            snprintf(placed[placedCount].name, sizeof placed[placedCount].name, "%s", event->name);
            ++placedCount;
        }
    }

    FILE* out = fopen(argv[3], "w");
    if (!out)
        Fail(argv[3]);
    for (int i = 0; i < placedCount; ++i)
        fprintf(out, "replaced intruder %d %s\n", placed[i].number, placed[i].name);
    if (fclose(out) != 0)
        Fail(argv[3]);
    out = fopen(argv[4], "w");
    if (!out)
        Fail(argv[4]);
    for (size_t i = 0; i < eventCount; ++i) {
        if (events[i].mask & IN_CREATE)
            fprintf(out, "create %s\n", events[i].name);
        else if (events[i].mask & IN_DELETE)
            fprintf(out, "delete %s\n", events[i].name);
        else
            fprintf(out, "%s %u %s\n", events[i].mask & IN_MOVED_FROM ? "from" : "to", events[i].cookie,
                    events[i].name);
    }
    if (fclose(out) != 0)
        Fail(argv[4]);
    printf("placeholders seen %d, placed %d, gone or filled before the look %d, rename refused %d\n", seen,
           placedCount, notEmpty, refused);
    fflush(stdout);
    return 0;
}
