// An adversary for bench/intruder_bench.sh: while a batch renames the files of FOLDER, it tries to
// make the batch lose files of its own, in the two ways open to a program writing into the same
// folder, and records each file it placed.
//
//   usage: intruder FOLDER TARGETS PLACED
//
// TARGETS lists, one a line and in the order the batch moves them, the new names the batch is
// about to give. They are shared out between the two ways:
//   even lines  a file of ours is created exclusively (O_CREAT | O_EXCL) at the name a few moves
//               ahead of the batch, hoping that its move replaces it;
//   odd lines   the folder is watched (inotify, IN_CREATE): the instant an empty file appears at
//               such a name (the placeholder of a file system without a no-replace move), one of
//               our prepared files, ".intruder-N" in FOLDER (a name the batch never renames, on the
//               same mount), is renamed onto it, hoping that the batch's move then replaces ours.
// Every file it places holds "intruder N\n" with its own N. It prints "ready" once the stock and
// the watch stand; on SIGTERM or SIGINT it writes each placed file ("created intruder N" or
// "replaced intruder N") into PLACED, prints the counts and ends.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "intruder_stock.h"

// How many names ahead of the batch's last move the creating side takes its names.
enum { Ahead = 16 };

static int folder;
static char** targets;
static int targetCount;

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t moved = PTHREAD_COND_INITIALIZER;
static int progress = -1; // the highest line of TARGETS the batch's moves have reached
static int* placed;       // the numbers N of placed files; negative for those placed by replacing
static int placedCount;
static int stopping;

static void Fail(const char* what)
{
    perror(what);
    exit(1);
}

struct Target
{
    const char* name;
    int index;
};
static struct Target* sortedTargets;

static int ByName(const void* a, const void* b)
{
    return strcmp(((const struct Target*)a)->name, ((const struct Target*)b)->name);
}

// The line of TARGETS that holds `name`, or -1.
static int TargetIndex(const char* name)
{
    const struct Target key = {name, -1};
    const struct Target* found = bsearch(&key, sortedTargets, targetCount, sizeof key, ByName);
    return found ? found->index : -1;
}

static void Record(int number)
{
    pthread_mutex_lock(&lock);
    if (!stopping)
        placed[placedCount++] = number;
    pthread_mutex_unlock(&lock);
}

static void ReadTargets(const char* path)
{
    FILE* file = fopen(path, "r");
    if (!file)
        Fail(path);
    size_t room = 1024;
    targets = malloc(room * sizeof *targets);
    char* line = NULL;
    size_t size = 0;
    ssize_t length;
    while ((length = getline(&line, &size, file)) > 0) {
        if (line[length - 1] == '\n')
            line[length - 1] = '\0';
        if ((size_t)targetCount == room)
            targets = realloc(targets, (room *= 2) * sizeof *targets);
        targets[targetCount++] = strdup(line);
    }
    free(line);
    fclose(file);
    sortedTargets = malloc((targetCount + 1) * sizeof *sortedTargets);
    for (int i = 0; i < targetCount; ++i)
        sortedTargets[i] = (struct Target){targets[i], i};
    qsort(sortedTargets, targetCount, sizeof *sortedTargets, ByName);
}

// The prepared files of the replacing side.
static int MakeStock(void)
{
    int count = (targetCount + 1) / 2;
    MakeIntruderStock(folder, count);
    return count;
}

// The replacing side, and the eyes of the creating side: every entry that appears at an odd line
// of TARGETS, which only the batch gives, moves `progress` on.
static void* Watch(void* argument)
{
    int watch = *(int*)argument;
    int stock = 0;
    char buffer[64 * 1024] __attribute__((aligned(__alignof__(struct inotify_event))));
    for (;;) {
        ssize_t length = read(watch, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            Fail("inotify read");
        }
        for (char* at = buffer; at < buffer + length;) {
            const struct inotify_event* event = (const struct inotify_event*)at;
            at += sizeof *event + event->len;
            if (event->len == 0)
                continue;
            int index = TargetIndex(event->name);
            if (index < 0)
                continue;
            struct stat info;
            if (index % 2 == 1 && (event->mask & IN_CREATE) &&
                fstatat(folder, event->name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
                info.st_size == 0 && stock < (targetCount + 1) / 2) {
                char from[64];
                snprintf(from, sizeof from, ".intruder-%d", stock);
                if (renameat(folder, from, folder, event->name) == 0)
                    Record(-1 - stock);
                ++stock;
            }
            if (index % 2 == 0)
                continue; // most likely our own
            pthread_mutex_lock(&lock);
            if (index > progress) {
                progress = index;
                pthread_cond_signal(&moved);
            }
            pthread_mutex_unlock(&lock);
        }
    }
    return NULL;
}

// The creating side: each even line of TARGETS once, a few names ahead of the batch, from the
// batch's first move on (before it, the batch would still see our files and rename them too).
static void* Create(void* argument)
{
    int next = *(int*)argument; // the numbers N of created files follow the stock's
    int tried = -1;             // the last line tried
    char content[64];
    for (;;) {
        pthread_mutex_lock(&lock);
        while (progress < 0 || tried >= progress + Ahead || tried >= targetCount - 1)
            pthread_cond_wait(&moved, &lock);
        int upTo = progress + Ahead < targetCount - 1 ? progress + Ahead : targetCount - 1;
        pthread_mutex_unlock(&lock);
        for (++tried; tried <= upTo; ++tried) {
            if (tried % 2 != 0)
                continue;
            int fd = openat(folder, targets[tried], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            int length = snprintf(content, sizeof content, "intruder %d\n", next);
            if (write(fd, content, length) == length)
                Record(next);
            close(fd);
            ++next;
        }
        tried = upTo;
    }
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s FOLDER TARGETS PLACED\n", argv[0]);
        return 2;
    }
    folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        Fail(argv[1]);
    ReadTargets(argv[2]);
    placed = malloc((targetCount + 1) * sizeof *placed);

    // The signals are taken by sigwait below, not by the threads.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, NULL);

    int firstCreated = MakeStock();
    int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, argv[1], IN_CREATE | IN_MOVED_TO) < 0)
        Fail("inotify");
    pthread_t watcher, creator;
    pthread_create(&watcher, NULL, Watch, &watch);
    pthread_create(&creator, NULL, Create, &firstCreated);
    printf("ready\n");
    fflush(stdout);

    int signal;
    sigwait(&ending, &signal);
    pthread_mutex_lock(&lock);
    stopping = 1;
    pthread_mutex_unlock(&lock);
    FILE* out = fopen(argv[3], "w");
    if (!out)
        Fail(argv[3]);
    int created = 0;
    for (int i = 0; i < placedCount; ++i) {
        created += placed[i] >= 0;
        if (placed[i] >= 0)
            fprintf(out, "created intruder %d\n", placed[i]);
        else
            fprintf(out, "replaced intruder %d\n", -1 - placed[i]);
    }
    if (fclose(out) != 0)
        Fail(argv[3]);
    printf("placed %d: created %d, replaced %d\n", placedCount, created, placedCount - created);
    fflush(stdout);
    _exit(0);
}
