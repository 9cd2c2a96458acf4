/*
 * Writes entries by walking down from an open folder. Open refuses a link as the output folder,
 * makes the folder, and holds its descriptor together with the archive's device and inode. Write
 * then makes and opens one level at a time, each relative to the descriptor of the level above, so
 * a path already walked is not looked up again. The file itself is opened, compared with the
 * archive, emptied, filled, stamped and closed, in that order.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "entry_folder.h"
#include "folders.h"
#include "pbo/file_times.h"
#include "pbo/unpack_safety.h"
#include "text.h"

namespace cli {
namespace {

// Owns one descriptor, with -1 for none. Declaring the moves removes the copies, so two objects
// cannot close the same number.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    // Swapping hands the old descriptor to other, which closes it when it goes out of scope.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Looks at the name itself, not at what a link points to. Write asks this after an open has
// failed, to tell a link, which leaves the entry out, from a real failure.
bool IsLinkIn(int folder, const std::string& name) {
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

} // namespace

struct EntryFolder::State {
    std::string output;
    Descriptor outputFd;
    struct stat archiveStatus;
    LONG bias;
    int64_t localOffset; // taken once: each look reads the zone's data

    // The time the library gives an entry's file; a stamp outside its range leaves the time
    // of writing.
    void SetTime(int fd, int32_t timeStamp) const {
        std::optional<FILETIME> time = pbo::PboTimeToFileTime(timeStamp, bias, localOffset);
        if (!time) return;
        // A FILETIME counts steps of 100 ns from 1601. 116444736005000000 ticks are 11644473600
        // whole seconds, which is 0 from 1970, and 5000000 ticks over, which are 500000000 ns.
        uint64_t ticks = uint64_t(time->dwHighDateTime) << 32 | time->dwLowDateTime;
        constexpr uint64_t kTicksPerSecond = 10'000'000;
        constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
        // The first time is the last access, left as it is; the second is the last modification.
        timespec times[2] = {{0, UTIME_OMIT}, {}};
        times[1].tv_sec = time_t(int64_t(ticks / kTicksPerSecond) - kSecondsFrom1601To1970);
        times[1].tv_nsec = long(ticks % kTicksPerSecond) * 100;
        ::futimens(fd, times);
    }
};

EntryFolder::EntryFolder(std::unique_ptr<State> state) : state_(std::move(state)) {}
EntryFolder::~EntryFolder() = default;

std::unique_ptr<EntryFolder> EntryFolder::Open(const std::string& output,
                                               const std::string& archive) {
    // Starts at zero, so an archive that cannot be looked at leaves zeros to compare with, not
    // stray values. stat follows links, so an archive named through a link is known by its target.
    struct stat archiveStatus {};
    ::stat(archive.c_str(), &archiveStatus);
    struct stat outputStatus {};
    // Has to come before MakeFolders, which accepts a link to a folder as a folder. O_NOFOLLOW
    // below refuses a link that appears in between.
    if (::lstat(output.c_str(), &outputStatus) == 0 && S_ISLNK(outputStatus.st_mode)) {
        Say("cannot unpack into " + output + ": it is a link");
        return nullptr;
    }
    if (!MakeFolders(output)) return nullptr;
    Descriptor outputFd(::open(output.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (outputFd.fd < 0) {
        Say("cannot open folder " + output + ": " + std::strerror(errno));
        return nullptr;
    }
    // The constructor is private, out of make_unique's reach, hence the plain new.
    return std::unique_ptr<EntryFolder>(new EntryFolder(std::make_unique<State>(State{
        output, std::move(outputFd), archiveStatus, pbo::StandardBias(), pbo::LocalOffsetNow()})));
}

Written EntryFolder::Write(const pbo::PboEntry& entry, std::span<const uint8_t> data,
                           std::string* leftOut) {
    const std::string& output = state_->output;
    std::string shown = output + "/" + SystemPath(entry.fileName);
    std::vector<std::string> levels = pbo::Levels(entry.fileName);
    // Owns the deepest level opened so far, while at only borrows a number. It starts empty, so
    // the first move closes nothing and the output folder stays open for the next entry.
    Descriptor folder;
    int at = state_->outputFd.fd;
    std::string path = output;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        const std::string& level = levels[i];
        if (level.empty()) continue;
        path += "/" + level;
        // EEXIST passes for anything of that name, a file or a link too; O_DIRECTORY and
        // O_NOFOLLOW in the open below sort those out.
        if (::mkdirat(at, level.c_str(), 0777) != 0 && errno != EEXIST) {
            Say("cannot create folder " + path + ": " + std::strerror(errno));
            return Written::failed;
        }
        Descriptor next(
            ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            if (IsLinkIn(at, level)) {
                *leftOut = "left out " + shown + ": a link stands at " + path;
                return Written::leftOut;
            }
            Say("cannot create folder " + path + ": " + std::strerror(errno));
            return Written::failed;
        }
        folder = std::move(next);
        at = folder.fd;
    }
    const std::string& last = levels.back();
    // There is no O_TRUNC, because the file may turn out to be the archive: its content must stay
    // until the check below has passed.
    Descriptor file(::openat(at, last.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.fd < 0) {
        if (IsLinkIn(at, last)) {
            *leftOut = "left out " + shown + ": a link stands there";
            return Written::leftOut;
        }
        Say("cannot create file " + shown + ": " + std::strerror(errno));
        return Written::failed;
    }
    struct stat status {};
    // Device and inode name the file itself, so the archive is recognised under another spelling
    // or through a hard link.
    if (::fstat(file.fd, &status) == 0 && status.st_dev == state_->archiveStatus.st_dev &&
        status.st_ino == state_->archiveStatus.st_ino) {
        *leftOut = "left out " + shown + ": it is the archive being read";
        return Written::leftOut;
    }
    bool written = ::ftruncate(file.fd, 0) == 0;
    for (std::size_t done = 0; written && done < data.size();) {
        ssize_t put = ::write(file.fd, data.data() + done, data.size() - done);
        // An interrupted write is tried again. A short one moves done forward and the loop writes
        // the rest; any other error, or a count of 0, ends it as failed.
        if (put < 0 && errno == EINTR) continue;
        written = put > 0;
        if (written) done += std::size_t(put);
    }
    // Comes after the last write, since writing would set the modification time anew.
    if (written) state_->SetTime(file.fd, entry.timeStamp);
    // Closed by hand because close can still report a failed write. The exchange leaves -1 behind,
    // so the destructor does not close the number a second time.
    if (!written || ::close(std::exchange(file.fd, -1)) != 0) {
        Say("cannot write file " + shown + ": " + std::strerror(errno));
        return Written::failed;
    }
    return Written::yes;
}

} // namespace cli
