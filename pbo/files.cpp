#include "pbo/files.h"

#include <algorithm>
#include <limits>

namespace pbo {
namespace {

// The largest piece handed to one ReadFile or WriteFile.
constexpr std::size_t kPiece = std::size_t(1) << 30;

} // namespace

FileHandle OpenForReading(const std::string& path) {
    return FileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data) {
    data.clear();
    FileHandle file = OpenForReading(path);
    if (!file.IsOpen()) return false;
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    DWORD low = GetFileSize(file.Get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
    uint64_t size = uint64_t(high) << 32 | low;
    if (size > std::numeric_limits<std::size_t>::max() / 2) return false;
    data.resize(std::size_t(size));
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD piece = DWORD(std::min(kPiece, data.size() - done));
        DWORD read = 0;
        if (!ReadFile(file.Get(), data.data() + done, piece, &read, nullptr)) return false;
        if (read == 0) break; // the file shrank since its size was taken
        done += read;
    }
    data.resize(done);
    return true;
}

bool WriteAll(HANDLE file, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        DWORD piece = DWORD(std::min(kPiece, bytes.size()));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), piece, &written, nullptr) || written == 0) return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

bool SeekTo(HANDLE file, int64_t offset) {
    LONG high = LONG(offset >> 32);
    SetLastError(ERROR_SUCCESS);
    DWORD low = SetFilePointer(file, LONG(uint32_t(offset)), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS);
}

} // namespace pbo
