#include "archive_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

} // namespace

// Where a complete table says the archive ends: its data, and the hash an archive with a
// header extension carries.
uint64_t DeclaredEnd(const pbo::EntryTable& table) {
    uint64_t end = table.dataOffset + (table.headerExtension ? pbo::kArchiveHashSize : 0);
    for (const pbo::PboEntry& entry : table.entries)
        end += uint64_t(std::max(entry.dataSize, 0));
    return end;
}

std::optional<ArchiveFile> ReadArchive(const std::string& path, bool whole, bool quiet) {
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
    if (whole && status.st_size > 0) archive.bytes.reserve(std::size_t(status.st_size));
    // The table is read again over a start that doubles until it is whole; a listing of a
    // large archive reads little more than its table.
    std::size_t want = whole ? std::size_t(-1) : std::size_t(64) << 10;
    bool atEnd = false;
    while (true) {
        std::size_t have = archive.bytes.size();
        std::size_t piece = whole ? std::size_t(1) << 20 : want - have;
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
    archive.bytes.shrink_to_fit();
    archive.table = pbo::ReadEntryTable(archive.bytes);
    archive.whole = atEnd;
    return archive;
}

bool SayTableProblem(const ArchiveFile& archive) {
    switch (archive.table.status) {
    case pbo::TableStatus::complete:
        return false;
    case pbo::TableStatus::truncated:
        Say(archive.path + " ends inside its entry table");
        return true;
    case pbo::TableStatus::tooManyEntries:
        Say(archive.path + " holds more than " + std::to_string(pbo::kMaxEntries) + " entries");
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

std::size_t VisitBlocks(const ArchiveFile& archive,
                        const std::function<bool(const Block&)>& visit) {
    return pbo::WalkBlocks(archive.bytes, archive.table, visit);
}

} // namespace cli
