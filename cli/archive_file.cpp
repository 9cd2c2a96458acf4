#include "archive_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "pbo/core/sha1.h"
#include "progress_line.h"
#include "system.h"
#include "text.h"

namespace cli {
namespace {

// Closes the descriptor on every path.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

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

// The state of the hash of an archive whose start is read (its table complete), the rest
// read from `fd` and hashed as it comes, none of it kept: an archive is listed in little
// memory, however large. A stream is read as far as its table says it goes. Nothing when a
// read fails.
std::optional<HashState> HashOfRest(int fd, const ArchiveFile& archive, bool stream, uint64_t total,
                                    bool progress) {
    const uint64_t dataEnd = DeclaredDataEnd(archive.table);
    const uint64_t end = stream ? dataEnd + pbo::kArchiveHashSize : UINT64_MAX;
    pbo::Sha1 hash;
    std::vector<uint8_t> after; // the bytes after the data, as many as the hash takes
    uint64_t offset = 0;
    auto take = [&](std::span<const uint8_t> piece) {
        const std::size_t hashed =
            std::size_t(std::min<uint64_t>(piece.size(), dataEnd - std::min(dataEnd, offset)));
        hash.Update(piece.first(hashed));
        const std::size_t kept =
            std::min(piece.size() - hashed, pbo::kArchiveHashSize - after.size());
        after.insert(after.end(), piece.begin() + std::ptrdiff_t(hashed),
                     piece.begin() + std::ptrdiff_t(hashed + kept));
        offset += piece.size();
    };
    take(archive.bytes);
    std::vector<uint8_t> buffer(std::size_t(1) << 20);
    while (offset < end) {
        const std::size_t piece = std::size_t(std::min<uint64_t>(buffer.size(), end - offset));
        std::optional<std::size_t> got = ReadUpTo(fd, buffer.data(), piece);
        if (!got) return std::nullopt;
        take(std::span<const uint8_t>(buffer).first(*got));
        if (progress) ShowProgress(offset, total, Printable(archive.path));
        if (*got < piece) break;
    }
    if (offset <= dataEnd) return HashState::none;
    if (after.size() < pbo::kArchiveHashSize) return HashState::cut;
    const pbo::Sha1Digest digest = hash.Finish();
    return after[0] == 0 && std::equal(digest.begin(), digest.end(), after.begin() + 1)
               ? HashState::matches
               : HashState::differs;
}

} // namespace

uint64_t DeclaredDataEnd(const pbo::EntryTable& table) {
    uint64_t end = table.dataOffset;
    for (const pbo::PboEntry& entry : table.entries)
        end += uint64_t(std::max(entry.dataSize, 0));
    return end;
}

// Where a complete table says the archive ends: its data, and the hash an archive with a
// header extension carries.
uint64_t DeclaredEnd(const pbo::EntryTable& table) {
    return DeclaredDataEnd(table) + (table.headerExtension ? pbo::kArchiveHashSize : 0);
}

std::optional<ArchiveFile> ReadArchive(const std::string& path, Extent extent, bool progress,
                                       bool quiet) {
    auto Say = [quiet](const std::string& text) {
        if (!quiet) cli::Say(text);
    };
    bool whole = extent == Extent::whole;
    // "-" is standard input, which a terminal cannot give. A path is opened without waiting
    // for a writer, should it be a pipe.
    const bool standardInput = path == "-";
    if (standardInput && sys::StandardInputIsTerminal()) {
        Say("standard input is a terminal, not an archive");
        return std::nullopt;
    }
    if (standardInput) sys::UseBinaryInput();
    Descriptor file{standardInput ? -1 : sys::OpenForReading(path)};
    const int fd = standardInput ? STDIN_FILENO : file.fd;
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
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
    // What comes through a pipe is read only as far as its table says the archive goes, so
    // that one that never ends is not read without end.
    const bool stream = !S_ISREG(status.st_mode);
    std::optional<uint64_t> declaredEnd;
    ArchiveFile archive;
    archive.path = path;
    // A file read whole fits its first allocation, the byte past its end included (the read
    // that finds the end), so that it is never copied to grow.
    if (whole && status.st_size > 0) archive.bytes.reserve(std::size_t(status.st_size) + 1);
    // The table is read again over a start that doubles until it is whole; a listing of a
    // large archive reads little more than its table.
    std::size_t want = whole ? std::size_t(-1) : std::size_t(64) << 10;
    bool atEnd = false;
    while (true) {
        std::size_t have = archive.bytes.size();
        std::size_t piece = whole ? std::size_t(1) << 20 : want - have;
        if (whole && archive.bytes.capacity() > have)
            piece = std::min(piece, archive.bytes.capacity() - have);
        if (declaredEnd) piece = std::size_t(std::min<uint64_t>(piece, *declaredEnd - have));
        if (piece == 0) {
            atEnd = true;
            break;
        }
        archive.bytes.resize(have + piece);
        std::optional<std::size_t> got = ReadUpTo(fd, archive.bytes.data() + have, piece);
        if (!got) {
            Say("cannot read " + path + ": " + std::strerror(errno));
            return std::nullopt;
        }
        archive.bytes.resize(have + *got);
        if (progress && whole)
            ShowProgress(archive.bytes.size(),
                         stream ? declaredEnd.value_or(0) : uint64_t(status.st_size),
                         Printable(path));
        atEnd = *got < piece;
        if (atEnd) break;
        if (!whole || (stream && !declaredEnd)) {
            archive.table = pbo::ReadEntryTable(archive.bytes);
            if (archive.table.status == pbo::TableStatus::truncated) {
                want *= 2;
                continue;
            }
            if (!whole || archive.table.status != pbo::TableStatus::complete) break;
            declaredEnd = std::max<uint64_t>(DeclaredEnd(archive.table), archive.bytes.size());
        }
    }
    // Given back only where much is spare: shrinking copies the whole.
    if (archive.bytes.capacity() - archive.bytes.size() > archive.bytes.size() / 8)
        archive.bytes.shrink_to_fit();
    archive.table = pbo::ReadEntryTable(archive.bytes);
    archive.whole = atEnd;
    if (extent == Extent::hashed && archive.table.status == pbo::TableStatus::complete &&
        archive.table.headerExtension) {
        const uint64_t total = stream ? DeclaredEnd(archive.table) : uint64_t(status.st_size);
        std::optional<HashState> hash = HashOfRest(fd, archive, stream, total, progress);
        if (!hash) {
            Say("cannot read " + path + ": " + std::strerror(errno));
            return std::nullopt;
        }
        archive.hash = *hash;
    }
    return archive;
}

HashState HashStateOf(const ArchiveFile& archive, std::size_t dataEnd, bool progress) {
    std::span<const uint8_t> image = archive.bytes;
    dataEnd = std::min(dataEnd, image.size());
    const std::size_t after = image.size() - dataEnd;
    if (after == 0) return HashState::none;
    if (after < pbo::kArchiveHashSize) return HashState::cut;
    // In pieces, so that the line moves over a large archive.
    constexpr std::size_t kPiece = std::size_t(16) << 20;
    pbo::Sha1 hash;
    for (std::size_t done = 0; done < dataEnd;) {
        const std::size_t piece = std::min(kPiece, dataEnd - done);
        hash.Update(image.subspan(done, piece));
        done += piece;
        if (progress) ShowProgress(done, dataEnd, "hash of " + Printable(archive.path));
    }
    const pbo::Sha1Digest digest = hash.Finish();
    std::span<const uint8_t> stored = image.subspan(dataEnd + 1, digest.size());
    return image[dataEnd] == 0 && std::equal(digest.begin(), digest.end(), stored.begin())
               ? HashState::matches
               : HashState::differs;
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

namespace {

// The walk's place for the progress line: the entry being decoded is the one after those
// visited.
struct WalkProgress {
    const pbo::EntryTable& table;
    uint64_t total = 0;
    std::size_t visited = 0;
    std::string Entry() const {
        return visited < table.entries.size()
                   ? Printable(SystemPath(table.entries[visited].fileName))
                   : "";
    }
    static void Step(void* context, int64_t count) {
        const auto* self = static_cast<const WalkProgress*>(context);
        ShowProgress(uint64_t(count), self->total, self->Entry());
    }
};

} // namespace

std::size_t VisitBlocks(const ArchiveFile& archive, const std::function<bool(const Block&)>& visit,
                        bool progress) {
    if (!progress) return pbo::WalkBlocks(archive.bytes, archive.table, visit);
    WalkProgress place{archive.table};
    for (const pbo::PboEntry& entry : archive.table.entries)
        place.total +=
            uint64_t(std::max(pbo::IsCompressed(entry) ? entry.originalSize : entry.dataSize, 0));
    uint64_t done = 0;
    return pbo::WalkBlocks(
        archive.bytes, archive.table,
        [&](const Block& block) {
            done += block.data.size();
            ++place.visited;
            ShowProgress(done, place.total, Printable(SystemPath(block.entry.fileName)));
            return visit(block);
        },
        pbo::ProgressHook{&WalkProgress::Step, &place});
}

} // namespace cli
