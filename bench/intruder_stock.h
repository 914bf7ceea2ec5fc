// The prepared files of the intruders of bench/intruder_bench.sh: ".intruder-N" in a folder, each
// holding "intruder N\n", N = 0 ... count - 1. Hidden names, which no batch renames.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static inline void MakeIntruderStock(int folder, int count)
{
    char name[64], content[64];
    for (int i = 0; i < count; ++i) {
        snprintf(name, sizeof name, ".intruder-%d", i);
        int length = snprintf(content, sizeof content, "intruder %d\n", i);
        int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, content, length) != length || close(fd) != 0) {
            perror(name);
            exit(1);
        }
    }
}
