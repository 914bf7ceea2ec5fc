// Reading the date a photo was taken: ReadFileFacts (date taken) over a folder of photo-like JPEG
// files, against a plain loop that reads each file's first 64 KiB through openat and read.
//
//   exif_date_bench [--files N] [--rounds R] [--base DIR] [--cold]
//       makes a folder of N (10,000) photos in DIR (/var/tmp, a disk), times the two passes in
//       turn over R (7) rounds, prints each one's median and their ratio, and removes the folder.
//       With --cold (as root) the page cache is dropped before each pass.
//   exif_date_bench --make FOLDER [--files N]   only makes the folder of photos (FOLDER is new)
//   exif_date_bench --dates FOLDER              one pass of ReadFileFacts over the folder
//   exif_date_bench --plain FOLDER              one pass of the plain loop over the folder
// The last three let a timer of whole processes compare the passes. Each pass lists the folder
// first (in both the same way) and checks what it read: every photo has its date, every plain read
// its 64 KiB.
//
// Each photo is 200 to 400 KiB: a JFIF segment, an EXIF segment of about 13 KiB (the camera's
// make, its dates, a maker note of 4 KiB and a thumbnail of 8 KiB, as cameras write them), then a
// quantisation table, a frame header and the image data.

#include "bench/bench_support.h"
#include "files/descriptor.h"
#include "files/file_facts_reader.h"
#include "tests/files/exif_jpeg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace quillory;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    bench::Fail("exif_date_bench", what);
}
using bench::Median;
using bench::Now;

constexpr std::size_t kHead = 64 * 1024;

void MakePhotos(const std::string& folder, std::size_t count)
{
    if (mkdir(folder.c_str(), 0755) != 0)
        Fail(folder + ": " + std::strerror(errno));
    const Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; i < count; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "20%02zu:%02zu:%02zu %02zu:%02zu:%02zu", 10 + i % 15, 1 + i % 12,
                      1 + i % 28, i % 24, i % 60, (i * 7) % 60);
        const std::string photo = test::JpegWithExif({.dateTime = std::string(date) + '\0',
                                                      .dateTimeOriginal = std::string(date) + '\0',
                                                      .makerNoteSize = 4096,
                                                      .thumbnailSize = 8192},
                                                     (200 + (i * 37) % 200) * 1024);
        const std::string name = "IMG_" + std::to_string(10000 + i) + ".JPG";
        const Descriptor file(openat(dir.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (file.Get() < 0 || WriteAll(file.Get(), photo) != photo.size())
            Fail(name + ": " + std::strerror(errno));
    }
}

std::vector<std::string> ListFolder(int dir)
{
    const int copy = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = copy >= 0 ? fdopendir(copy) : nullptr;
    if (stream == nullptr)
        Fail(std::string("cannot read the folder: ") + std::strerror(errno));
    std::vector<std::string> names;
    while (const dirent* entry = readdir(stream)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    closedir(stream);
    return names;
}

void DatesPass(int dir)
{
    std::size_t dated = 0;
    const std::vector<std::string> names = ListFolder(dir);
    for (const std::string& name : names)
        dated += ReadFileFacts(dir, name, {.taken = true}).taken.has_value();
    if (dated != names.size())
        Fail(std::to_string(names.size() - dated) + " photos without a date taken");
}

void PlainPass(int dir)
{
    std::vector<char> buffer(kHead);
    std::size_t full = 0;
    const std::vector<std::string> names = ListFolder(dir);
    for (const std::string& name : names) {
        const Descriptor file(openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC));
        std::size_t got = 0;
        while (file.Get() >= 0 && got < kHead) {
            const ssize_t n = read(file.Get(), buffer.data() + got, kHead - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        full += got == kHead;
    }
    if (full != names.size())
        Fail(std::to_string(names.size() - full) + " files without their first 64 KiB");
}

void DropCaches()
{
    sync();
    const Descriptor drop(open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC));
    if (drop.Get() < 0 || WriteAll(drop.Get(), "3\n") != 2)
        Fail(std::string("cannot drop the page cache (run as root): ") + std::strerror(errno));
}

Descriptor OpenFolder(const std::string& folder)
{
    Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        Fail(folder + ": " + std::strerror(errno));
    return dir;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t files = 10000, rounds = 7;
    std::string base = "/var/tmp", make, dates, plain;
    bool cold = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--cold") {
            cold = true;
            continue;
        }
        if (i + 1 >= argc)
            Fail("missing value after " + option);
        if (option == "--files")
            files = bench::ParseCount("exif_date_bench", argv[++i]);
        else if (option == "--rounds")
            rounds = std::max<std::size_t>(1, bench::ParseCount("exif_date_bench", argv[++i]));
        else if (option == "--base")
            base = argv[++i];
        else if (option == "--make")
            make = argv[++i];
        else if (option == "--dates")
            dates = argv[++i];
        else if (option == "--plain")
            plain = argv[++i];
        else
            Fail("unknown option: " + option);
    }
    if (!make.empty()) {
        MakePhotos(make, files);
        return 0;
    }
    if (!dates.empty() || !plain.empty()) {
        const Descriptor dir = OpenFolder(dates.empty() ? plain : dates);
        dates.empty() ? PlainPass(dir.Get()) : DatesPass(dir.Get());
        return 0;
    }

    std::string work = base + "/quillory-exif-bench.XXXXXX";
    if (mkdtemp(work.data()) == nullptr)
        Fail(work + ": " + std::strerror(errno));
    struct Cleanup
    {
        std::string dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{work};
    const std::string folder = work + "/photos";
    MakePhotos(folder, files);
    const Descriptor dir = OpenFolder(folder);
    std::printf(
        "ReadFileFacts (date taken) against openat + read of 64 KiB: %zu photos in %s, %zu rounds, %s "
        "cache\n",
        files, base.c_str(), rounds, cold ? "cold" : "warm");
    if (!cold) {
        DatesPass(dir.Get());
        PlainPass(dir.Get());
    }
    std::vector<double> dateSeconds, plainSeconds, ratios;
    for (std::size_t round = 0; round < rounds; ++round) {
        double seconds[2];
        for (int which = 0; which < 2; ++which) {
            if (cold)
                DropCaches();
            const double start = Now();
            which == 0 ? DatesPass(dir.Get()) : PlainPass(dir.Get());
            seconds[which] = Now() - start;
        }
        dateSeconds.push_back(seconds[0]);
        plainSeconds.push_back(seconds[1]);
        ratios.push_back(seconds[0] / seconds[1]);
    }
    std::printf("  dates  %8.3f s  (%.1f us a file)\n", Median(dateSeconds),
                Median(dateSeconds) / files * 1e6);
    std::printf("  plain  %8.3f s  (%.1f us a file)\n", Median(plainSeconds),
                Median(plainSeconds) / files * 1e6);
    std::printf("  dates / plain: %.2fx (median of the rounds' own ratios %.2fx)\n",
                Median(dateSeconds) / Median(plainSeconds), Median(ratios));
    return 0;
}
