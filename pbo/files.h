// Whole-file reads and writes and an owned file handle, over the system layer's calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "entry_bytes.h"
#include "paths/path_rules.h"
#include "win32/kernel.h"

namespace pbo {

// A file handle closed when it goes out of scope.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept : handle_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.Release();
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    HANDLE Release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    bool Close() {
        bool ok = true;
        if (IsOpen()) ok = CloseHandle(handle_) != FALSE;
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Opens a file for reading that others may read but not write meanwhile.
FileHandle OpenForReading(const std::string& path);

// Opens a file a walk listed for reading as OpenForReading does, never through a link at its
// name (unless `followLink`), and only when it is still that file (`listed`): when another
// file or a link stands at the path, `otherFile` is set and nothing is opened.
FileHandle OpenListedFile(const std::string& path, const paths::FileIdentity& listed,
                          bool& otherFile, bool followLink = false);

// The size of the open file; nothing when the system cannot tell it.
std::optional<uint64_t> SizeOf(HANDLE file);

// Reads the whole file into data, never through a link at its name. False when it cannot be
// opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data);

enum class SizedRead { read, otherSize, failed };

// Reads the listed file (OpenListedFile) into `into` when it holds `size` bytes: otherSize
// when it is found to hold more or fewer or is another file, failed when it cannot be opened
// or read. The buffer keeps its room, so one
// buffer takes file after file without fresh memory.
// With `lead` and `slack`, the file's bytes start at into[lead] after that many spaces, and
// `slack` zeros follow them.
SizedRead ReadFileOfSize(const std::string& path, const paths::FileIdentity& listed,
                         std::size_t size, EntryBytes& into, std::size_t lead = 0,
                         std::size_t slack = 0, bool followLink = false);

// Reads up to `count` bytes at the handle's position; fewer only at the end of the file.
// Nothing on a failure.
std::optional<std::size_t> ReadUpTo(HANDLE file, uint8_t* data, std::size_t count);

// Writes all bytes at the handle's position, in pieces the system call can take.
bool WriteAll(HANDLE file, std::span<const uint8_t> bytes);

// The same from an offset, without a seek there first; the position ends after the bytes.
bool WriteAllAt(HANDLE file, int64_t offset, std::span<const uint8_t> bytes);

// Moves the handle's position to an offset from the start.
bool SeekTo(HANDLE file, int64_t offset);

} // namespace pbo
