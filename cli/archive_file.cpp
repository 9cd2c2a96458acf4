#include "archive_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "pbo/core/sha1.h"
#include "progress_line.h"
#include "system.h"
#include "text.h"

namespace cli {

// The archive's descriptor and a window over its bytes: those read and not yet released, the
// ones released hashed on the way out, so that the hash of everything before the data's end
// comes of the one reading.
struct ArchiveReading {
    int fd = -1;
    bool owned = false;
    bool stream = false; // a pipe: read only as far as its table says the archive goes
    uint64_t size = 0;   // a file's size; a pipe's end once its table is read
    bool ended = false;  // a read found the end
    int failure = 0;     // the errno of a read that failed
    std::vector<uint8_t> window;
    uint64_t windowAt = 0; // the offset of window[0]
    uint64_t released = 0; // bytes before this are not asked for again
    bool hashing = true;   // a second reading of a block needs no hash
    pbo::Sha1 hash;
    uint64_t hashed = 0;
    std::size_t piece = 0; // read at least this much at a time: none while the table is read
    bool progress = false;
    std::string what; // shown on the progress line
    ~ArchiveReading() {
        if (owned && fd >= 0) ::close(fd);
    }
};

ArchiveFile::ArchiveFile() = default;
ArchiveFile::ArchiveFile(ArchiveFile&&) noexcept = default;
ArchiveFile::~ArchiveFile() = default;

namespace {

// Reads up to count bytes; fewer only at the end of the file. Nothing on a failure.
std::optional<std::size_t> ReadUpTo(int fd, uint8_t* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd, data + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += std::size_t(got);
    }
    return done;
}

// A read that failed in the middle of a walk: it ends the walk, which has said nothing
// about the bytes it did not get.
struct ReadFailed {};

constexpr std::size_t kReadPiece = std::size_t(1) << 20;

// No byte before `offset` is asked for again: it goes at the next read.
void Release(ArchiveReading& reading, uint64_t offset) {
    reading.released = std::max(reading.released, offset);
}

// Drops the window's released bytes, hashing them.
void DropReleased(ArchiveReading& reading) {
    const uint64_t windowEnd = reading.windowAt + reading.window.size();
    const uint64_t drop = std::min(reading.released, windowEnd);
    if (drop <= reading.windowAt) return;
    const std::size_t count = std::size_t(drop - reading.windowAt);
    if (reading.hashing) reading.hash.Update(std::span<const uint8_t>(reading.window).first(count));
    reading.hashed = drop;
    reading.window.erase(reading.window.begin(), reading.window.begin() + std::ptrdiff_t(count));
    reading.windowAt = drop;
}

// Reads at least `missing` bytes more onto the window's end, where the archive has them;
// false at its end.
bool ReadMore(ArchiveReading& reading, std::size_t missing) {
    if (reading.ended) return false;
    const uint64_t have = reading.windowAt + reading.window.size();
    std::size_t piece = std::max(missing, reading.piece);
    if (reading.stream && reading.size > 0)
        piece = std::size_t(std::min<uint64_t>(piece, reading.size - std::min(reading.size, have)));
    if (piece == 0) {
        reading.ended = true;
        return false;
    }
    const std::size_t before = reading.window.size();
    reading.window.resize(before + piece);
    std::optional<std::size_t> got = ReadUpTo(reading.fd, reading.window.data() + before, piece);
    if (!got) {
        reading.failure = errno;
        reading.window.resize(before);
        throw ReadFailed{};
    }
    reading.window.resize(before + *got);
    if (*got < piece) reading.ended = true;
    if (reading.progress)
        ShowProgress(reading.windowAt + reading.window.size(), reading.size, reading.what);
    return *got > 0;
}

// The bytes from `offset` on, at least `least` where the archive has them.
std::span<const uint8_t> BytesAt(ArchiveReading& reading, uint64_t offset, std::size_t least) {
    DropReleased(reading);
    // Bytes released but never read are read and hashed on the way, none kept.
    while (reading.windowAt + reading.window.size() < offset) {
        const uint64_t gap = offset - reading.windowAt - reading.window.size();
        if (!ReadMore(reading, std::size_t(std::min<uint64_t>(gap, kReadPiece)))) break;
        DropReleased(reading);
    }
    uint64_t windowEnd = reading.windowAt + reading.window.size();
    while (windowEnd - std::min(offset, windowEnd) < least) {
        if (!ReadMore(reading, least - std::size_t(windowEnd - std::min(offset, windowEnd)))) break;
        windowEnd = reading.windowAt + reading.window.size();
    }
    if (offset >= windowEnd) return {};
    return std::span<const uint8_t>(reading.window).subspan(std::size_t(offset - reading.windowAt));
}

} // namespace

uint64_t DeclaredDataEnd(const pbo::EntryTable& table) {
    uint64_t end = table.dataOffset;
    for (const pbo::PboEntry& entry : table.entries)
        end += uint64_t(std::max(entry.dataSize, 0));
    return end;
}

std::optional<ArchiveFile> ReadArchive(const std::string& path, bool progress, bool quiet) {
    auto Say = [quiet](const std::string& text) {
        if (!quiet) cli::Say(text);
    };
    // "-" is standard input, which a terminal cannot give. A path is opened without waiting
    // for a writer, should it be a pipe.
    const bool standardInput = path == "-";
    if (standardInput && sys::StandardInputIsTerminal()) {
        Say("standard input is a terminal, not an archive");
        return std::nullopt;
    }
    if (standardInput) sys::UseBinaryInput();
    ArchiveFile archive;
    archive.path = path;
    archive.reading = std::make_unique<ArchiveReading>();
    ArchiveReading& reading = *archive.reading;
    reading.fd = standardInput ? STDIN_FILENO : sys::OpenForReading(path);
    reading.owned = !standardInput;
    struct stat status {};
    if (reading.fd < 0 || ::fstat(reading.fd, &status) != 0) {
        Say("cannot open " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        Say(path + " is a folder, not an archive");
        return std::nullopt;
    }
    // A device or a named pipe may never end, or never send anything: only files are read,
    // and standard input.
    if (!standardInput && !S_ISREG(status.st_mode)) {
        Say(path + " is not a regular file");
        return std::nullopt;
    }
    reading.stream = !S_ISREG(status.st_mode);
    reading.size =
        reading.stream ? 0 : sys::FileSize(reading.fd).value_or(uint64_t(status.st_size));
    reading.what = Printable(path);
    // The table is read again over a start that doubles until it is whole; a listing of a
    // large archive reads little more than its table.
    std::size_t want = std::size_t(64) << 10;
    try {
        while (true) {
            BytesAt(reading, 0, want);
            archive.table = pbo::ReadEntryTable(reading.window);
            if (archive.table.status != pbo::TableStatus::truncated || reading.ended) break;
            want *= 2;
        }
    } catch (const ReadFailed&) {
        Say("cannot read " + path + ": " + std::strerror(reading.failure));
        return std::nullopt;
    }
    // What comes through a pipe is read only as far as its table says the archive goes (its
    // data and a hash), so that one that never ends is not read without end.
    if (reading.stream && archive.table.status == pbo::TableStatus::complete)
        reading.size = std::max<uint64_t>(DeclaredDataEnd(archive.table) + pbo::kArchiveHashSize,
                                          reading.window.size());
    // The rest in pieces of a fixed size, the line moving as they come.
    reading.piece = kReadPiece;
    reading.progress = progress;
    return archive;
}

bool SayTableProblem(const ArchiveFile& archive) {
    static_assert(pbo::kMaxEntries == 9999, "the limit's words below");
    switch (archive.table.status) {
    case pbo::TableStatus::complete:
        return false;
    case pbo::TableStatus::truncated:
        Say(archive.path + " ends inside its entry table");
        return true;
    case pbo::TableStatus::tooManyEntries:
        Say(archive.path + ": its table lists more than 9,999 entries, the format's limit");
        return true;
    }
    return true;
}

std::string ProblemText(const Block& block) {
    switch (block.problem) {
    case BlockProblem::none:
        return {};
    case BlockProblem::cut:
        return "archive ends inside its data";
    case BlockProblem::stream:
        return block.decoded.fault == pbo::StreamFault::ZeroDistance
                   ? "compressed data is damaged: a back-reference of distance 0"
                   : "compressed data is damaged: a back-reference runs past its size";
    case BlockProblem::lost:
        return "compressed data is damaged, and its size gives no end within the archive";
    case BlockProblem::checksum: {
        char text[96];
        std::snprintf(text, sizeof text, "checksum does not match: stored 0x%08X, data 0x%08X",
                      unsigned(block.decoded.storedChecksum),
                      unsigned(block.decoded.computedChecksum));
        return text;
    }
    }
    return {};
}

std::optional<uint64_t> VisitBlocks(ArchiveFile& archive,
                                    const std::function<bool(const Block&)>& visit) {
    ArchiveReading& reading = *archive.reading;
    pbo::ArchiveBytes bytes;
    bytes.at = [&](uint64_t offset, std::size_t least) { return BytesAt(reading, offset, least); };
    bytes.release = [&](uint64_t offset) { Release(reading, offset); };
    bytes.size = reading.size;
    try {
        return pbo::WalkBlocks(bytes, archive.table, visit, [&](const pbo::PboEntry& entry) {
            reading.what = Printable(SystemPath(entry.fileName));
            if (reading.progress)
                ShowProgress(reading.windowAt + reading.window.size(), reading.size, reading.what);
        });
    } catch (const ReadFailed&) {
        Say("cannot read " + archive.path + ": " + std::strerror(reading.failure));
        return std::nullopt;
    }
}

bool CanReadAgain(const ArchiveFile& archive) {
    return archive.path != "-" && !archive.reading->stream;
}

std::optional<uint64_t> VisitBlockAgain(const ArchiveFile& archive, const pbo::PboEntry& entry,
                                        uint64_t start,
                                        const std::function<bool(const Block&)>& visit) {
    ArchiveReading reading;
    reading.fd = sys::OpenForReading(archive.path);
    reading.owned = true;
    if (reading.fd < 0) {
        Say("cannot open " + archive.path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    reading.size = archive.reading->size;
    reading.piece = kReadPiece;
    reading.hashing = false;
    // The bytes before the block are read and let go of, never kept; the block is walked as a
    // table of its one entry whose data starts at the offsets' 0.
    Release(reading, start);
    pbo::ArchiveBytes bytes;
    bytes.at = [&](uint64_t offset, std::size_t least) {
        return BytesAt(reading, start + offset, least);
    };
    bytes.release = [&](uint64_t offset) { Release(reading, start + offset); };
    bytes.size = reading.size - std::min(reading.size, start);
    pbo::EntryTable one;
    one.entries = {entry};
    try {
        return pbo::WalkBlocks(bytes, one, visit);
    } catch (const ReadFailed&) {
        Say("cannot read " + archive.path + ": " + std::strerror(reading.failure));
        return std::nullopt;
    }
}

std::optional<HashState> HashAfter(ArchiveFile& archive, uint64_t dataEnd) {
    ArchiveReading& reading = *archive.reading;
    try {
        Release(reading, dataEnd);
        const std::span<const uint8_t> after = BytesAt(reading, dataEnd, pbo::kArchiveHashSize);
        if (reading.hashed < dataEnd || after.empty()) return HashState::none;
        if (after.size() < pbo::kArchiveHashSize) return HashState::cut;
        const pbo::Sha1Digest digest = reading.hash.Finish();
        return after[0] == 0 && std::equal(digest.begin(), digest.end(), after.begin() + 1)
                   ? HashState::matches
                   : HashState::differs;
    } catch (const ReadFailed&) {
        Say("cannot read " + archive.path + ": " + std::strerror(reading.failure));
        return std::nullopt;
    }
}

} // namespace cli
