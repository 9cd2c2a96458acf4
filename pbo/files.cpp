#include "files.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace pbo {
namespace {

// The largest piece handed to one ReadFile or WriteFile.
constexpr std::size_t kPiece = std::size_t(1) << 30;

} // namespace

FileHandle OpenForReading(const std::string& path) {
    return FileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle OpenListedFile(const std::string& path, const paths::FileIdentity& listed,
                          bool& otherFile, bool followLink) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    otherFile = false;
    if (!file.IsOpen()) return file;
    // A link opened itself has an identity of its own, never the listed file's.
    otherFile = paths::IdentityOf(file.Get()) != listed;
    if (otherFile) file.Close();
    return file;
}

std::optional<uint64_t> SizeOf(HANDLE file) {
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    DWORD low = GetFileSize(file, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return std::nullopt;
    return uint64_t(high) << 32 | low;
}

namespace {

// Reads the open file into the buffer that `make` returns for its size; returns the bytes
// read, which are fewer when the file shrank meanwhile, or nothing on a failure.
template <class Make> std::optional<std::size_t> ReadOpenFile(HANDLE file, Make make) {
    const std::optional<uint64_t> known = SizeOf(file);
    if (!known || *known > std::numeric_limits<std::size_t>::max() / 2) return std::nullopt;
    const uint64_t size = *known;
    uint8_t* data = make(std::size_t(size));
    std::size_t done = 0;
    while (done < size) {
        DWORD piece = DWORD(std::min(kPiece, std::size_t(size) - done));
        DWORD read = 0;
        if (!ReadFile(file, data + done, piece, &read, nullptr)) return std::nullopt;
        if (read == 0) break; // the file shrank since its size was taken
        done += read;
    }
    return done;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data) {
    data.clear();
    // A link at the name is opened itself, which cannot be read.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsOpen()) return false;
    std::optional<std::size_t> done = ReadOpenFile(file.Get(), [&](std::size_t size) {
        data.resize(size);
        return data.data();
    });
    if (!done) return false;
    data.resize(*done);
    return true;
}

SizedRead ReadFileOfSize(const std::string& path, const paths::FileIdentity& listed,
                         std::size_t size, EntryBytes& into, std::size_t lead, std::size_t slack,
                         bool followLink) {
    into.clear(); // nothing to copy should the buffer grow
    bool otherFile = false;
    FileHandle file = OpenListedFile(path, listed, otherFile, followLink);
    if (otherFile) return SizedRead::otherSize;
    if (!file.IsOpen()) return SizedRead::failed;
    // One byte more than the size shows a file that grew, without asking for its size.
    into.resize(lead + size + 1 + slack);
    std::fill_n(into.begin(), lead, uint8_t(' '));
    std::optional<std::size_t> read = ReadUpTo(file.Get(), into.data() + lead, size + 1);
    if (!read) return SizedRead::failed;
    into.resize(lead + *read + slack);
    std::fill(into.begin() + std::ptrdiff_t(lead + *read), into.end(), uint8_t(0));
    return *read == size ? SizedRead::read : SizedRead::otherSize;
}

std::optional<std::size_t> ReadUpTo(HANDLE file, uint8_t* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        DWORD piece = DWORD(std::min(kPiece, count - done));
        DWORD read = 0;
        if (!ReadFile(file, data + done, piece, &read, nullptr)) return std::nullopt;
        done += read;
        if (read < piece) break; // ReadFile stops short only at the end
    }
    return done;
}

namespace {

// Writes the bytes at the handle's position, or from `offset` when there is one.
bool WritePieces(HANDLE file, std::span<const uint8_t> bytes, std::optional<int64_t> offset) {
    while (!bytes.empty()) {
        DWORD piece = DWORD(std::min(kPiece, bytes.size()));
        DWORD written = 0;
        OVERLAPPED at{};
        if (offset) {
            at.Offset = DWORD(uint64_t(*offset));
            at.OffsetHigh = DWORD(uint64_t(*offset) >> 32);
        }
        if (!WriteFile(file, bytes.data(), piece, &written, offset ? &at : nullptr) || written == 0)
            return false;
        bytes = bytes.subspan(written);
        if (offset) *offset += written;
    }
    return true;
}

} // namespace

bool WriteAll(HANDLE file, std::span<const uint8_t> bytes) {
    return WritePieces(file, bytes, std::nullopt);
}

bool WriteAllAt(HANDLE file, int64_t offset, std::span<const uint8_t> bytes) {
    return WritePieces(file, bytes, offset);
}

bool SeekTo(HANDLE file, int64_t offset) {
    LONG high = LONG(offset >> 32);
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(file, LONG(uint32_t(offset)), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

} // namespace pbo
