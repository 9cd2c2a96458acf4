#include "unpack_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "archive_file.h"
#include "console_host.h"
#include "folders.h"
#include "names.h"
#include "pbo/file_times.h"
#include "pbo/unpack_folder.h"
#include "pbo/unpack_safety.h"
#include "test_archive.h"
#include "text.h"

namespace cli {
namespace {

// The folder the library's unpack writes into, as the system spells it.
std::string OutputFolder(const std::string& archive, const std::string& destination) {
    return SystemPath(pbo::UnpackFolder(archive, destination));
}

// Said for an entry the unpacking leaves out for its name.
std::string LeftOutText(const std::string& output, const std::string& name, const char* reason) {
    return "left out " + name + " from " + output + ": " + reason;
}

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool IsLinkIn(int folder, const std::string& name) {
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

enum class Written { yes, leftOut, failed };

struct Extraction {
    std::string output;
    int outputFd;
    struct stat archiveStatus;
    LONG bias;
    int64_t localOffset; // taken once: each look reads the zone's data
    bool verbose;
    int warnings = 0;

    void LeaveOut(const std::string& why) {
        Say(why);
        ++warnings;
    }

    // Writes one entry below the output folder, never through a link: a link in its way
    // leaves the entry out.
    Written Write(const pbo::PboEntry& entry, std::span<const uint8_t> data) {
        std::string shown = output + "/" + SystemPath(entry.fileName);
        std::vector<std::string> levels = pbo::Levels(entry.fileName);
        Descriptor folder;
        int at = outputFd;
        std::string path = output;
        for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
            const std::string& level = levels[i];
            if (level.empty()) continue;
            path += "/" + level;
            if (::mkdirat(at, level.c_str(), 0777) != 0 && errno != EEXIST) {
                Say("cannot create folder " + path + ": " + std::strerror(errno));
                return Written::failed;
            }
            Descriptor next(
                ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (next.fd < 0) {
                if (IsLinkIn(at, level)) {
                    LeaveOut("left out " + shown + ": a link stands at " + path);
                    return Written::leftOut;
                }
                Say("cannot create folder " + path + ": " + std::strerror(errno));
                return Written::failed;
            }
            folder = std::move(next);
            at = folder.fd;
        }
        const std::string& last = levels.back();
        Descriptor file(
            ::openat(at, last.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.fd < 0) {
            if (IsLinkIn(at, last)) {
                LeaveOut("left out " + shown + ": a link stands there");
                return Written::leftOut;
            }
            Say("cannot create file " + shown + ": " + std::strerror(errno));
            return Written::failed;
        }
        struct stat status {};
        if (::fstat(file.fd, &status) == 0 && status.st_dev == archiveStatus.st_dev &&
            status.st_ino == archiveStatus.st_ino) {
            LeaveOut("left out " + shown + ": it is the archive being read");
            return Written::leftOut;
        }
        bool written = ::ftruncate(file.fd, 0) == 0;
        for (std::size_t done = 0; written && done < data.size();) {
            ssize_t put = ::write(file.fd, data.data() + done, data.size() - done);
            if (put < 0 && errno == EINTR) continue;
            written = put > 0;
            if (written) done += std::size_t(put);
        }
        if (written) SetTime(file.fd, entry.timeStamp);
        if (!written || ::close(std::exchange(file.fd, -1)) != 0) {
            Say("cannot write file " + shown + ": " + std::strerror(errno));
            return Written::failed;
        }
        if (verbose) std::printf("%s\n", Printable(shown).c_str());
        return Written::yes;
    }

    // The time the library gives an entry's file; a stamp outside its range leaves the time
    // of writing.
    void SetTime(int fd, int32_t timeStamp) const {
        std::optional<FILETIME> time = pbo::PboTimeToFileTime(timeStamp, bias, localOffset);
        if (!time) return;
        uint64_t ticks = uint64_t(time->dwHighDateTime) << 32 | time->dwLowDateTime;
        constexpr uint64_t kTicksPerSecond = 10'000'000;
        constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
        timespec times[2] = {{0, UTIME_OMIT}, {}};
        times[1].tv_sec = time_t(int64_t(ticks / kTicksPerSecond) - kSecondsFrom1601To1970);
        times[1].tv_nsec = long(ticks % kTicksPerSecond) * 100;
        ::futimens(fd, times);
    }
};

int UnpackChosen(const UnpackRequest& request) {
    std::optional<ArchiveFile> archive = ReadArchive(request.archive, true);
    if (!archive) return 1;
    if (SayTableProblem(*archive)) return 1;
    struct stat archiveStatus {};
    ::stat(request.archive.c_str(), &archiveStatus);

    std::string output = OutputFolder(request.archive, request.destination);
    struct stat outputStatus {};
    if (::lstat(output.c_str(), &outputStatus) == 0 && S_ISLNK(outputStatus.st_mode)) {
        Say("cannot unpack into " + output + ": it is a link");
        return 1;
    }
    if (!MakeFolders(output)) return 1;
    Descriptor outputFd(::open(output.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (outputFd.fd < 0) {
        Say("cannot open folder " + output + ": " + std::strerror(errno));
        return 1;
    }
    Extraction extraction{.output = output,
                          .outputFd = outputFd.fd,
                          .archiveStatus = archiveStatus,
                          .bias = pbo::StandardBias(),
                          .localOffset = pbo::LocalOffsetNow(),
                          .verbose = request.verbose};
    std::vector<bool> matched(request.patterns.size(), false);
    bool failed = false;
    VisitBlocks(*archive, [&](const Block& block) {
        bool chosen = false;
        for (std::size_t p = 0; p < request.patterns.size(); ++p)
            if (MatchesPattern(request.patterns[p], block.entry.fileName))
                chosen = matched[p] = true;
        if (!chosen) return true;
        if (const char* reason = pbo::LeftOutReason(block.entry.fileName)) {
            extraction.LeaveOut(LeftOutText(output, block.entry.fileName, reason));
            return true;
        }
        // A block cut short is never written: it would replace a file of that name with part
        // of the entry.
        bool whole = block.problem != BlockProblem::cut && block.problem != BlockProblem::lost;
        if (whole && extraction.Write(block.entry, block.data) == Written::failed) {
            failed = true;
            return false;
        }
        if (block.problem == BlockProblem::none) return true;
        Say(request.archive + ": " + block.entry.fileName + ": " + ProblemText(block));
        if (!whole) failed = true;
        ++extraction.warnings;
        return true;
    });
    for (std::size_t p = 0; p < request.patterns.size() && !failed; ++p) {
        if (matched[p]) continue;
        Say("no entry of " + request.archive + " matches " + request.patterns[p]);
        failed = true;
    }
    if (request.verbose) std::printf("%s\n", Printable(request.archive).c_str());
    std::fflush(stdout);
    return failed ? 1 : extraction.warnings > 0 ? 2 : 0;
}

enum class Found { nothing, emptyFolder, more };

// What stands at the output folder's path: a folder that holds files, a file or a link
// count as more.
Found WhatIsAt(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return Found::nothing;
    if (!S_ISDIR(status.st_mode)) return Found::more;
    std::error_code error;
    return std::filesystem::directory_iterator(path, error) ==
                       std::filesystem::directory_iterator() &&
                   !error
               ? Found::emptyFolder
               : Found::more;
}

// After a failed unpack, the folder is as the tool found it: gone, or empty.
void TakeBack(const std::string& output, Found before) {
    std::error_code error;
    std::filesystem::remove_all(output, error);
    if (before == Found::emptyFolder) std::filesystem::create_directory(output, error);
}

} // namespace

int UnpackCommand(const UnpackRequest& request, const Library& library) {
    if (!request.patterns.empty()) return UnpackChosen(request);
    // The library's unpack replaces the output folder whole: one that holds files is only
    // given up when asked for, and then only for an archive that is whole.
    std::string output = OutputFolder(request.archive, request.destination);
    Found before = WhatIsAt(output);
    if (before == Found::more && IsFile(request.archive)) {
        if (!request.force) {
            Say(output + " already holds files, which unpacking " + request.archive +
                " would delete; unpack elsewhere, or give --force to replace them");
            return 1;
        }
        if (TestArchive(request.archive) != 0) {
            Say("nothing in " + output + " was changed: " + request.archive + " is damaged");
            return 1;
        }
    }
    std::optional<bool> done = library.Run(VELKOR_DECOMPRESS, request.archive, request.destination);
    if (!done.value_or(false)) {
        if (before != Found::more) TakeBack(output, before);
        return 1;
    }
    // The library names the entries it leaves out in a box of its own.
    int warnings = BoxesShown();
    std::optional<ArchiveFile> archive =
        request.verbose ? ReadArchive(request.archive, false) : std::nullopt;
    if (archive) {
        for (const pbo::PboEntry& entry : archive->table.entries)
            if (!pbo::LeftOutReason(entry.fileName))
                std::printf("%s\n", Printable(output + "/" + SystemPath(entry.fileName)).c_str());
    }
    if (request.verbose) std::printf("%s\n", Printable(request.archive).c_str());
    std::fflush(stdout);
    return warnings > 0 ? 2 : 0;
}

} // namespace cli
