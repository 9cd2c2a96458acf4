// Helpers shared by the system-service areas; not part of any public interface.
#pragma once

#include "win32/kernel.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>

namespace sys {

// ---- paths ----
// The program builds paths with "\"; the system wants "/".
std::string NativePath(const char* path);
// The last component of a native path ("" for "/").
std::string BaseName(const std::string& path);

// ---- errors ----
// Stores the ERROR_ code that corresponds to an errno value.
void SetErrorFromErrno(int error);
DWORD ErrorFromErrno(int error);

// Runs an export's body so that no exception leaves it: running out of memory becomes
// ERROR_NOT_ENOUGH_MEMORY and the export's failure value.
template <class R, class F> R Guarded(R failure, F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return failure;
}

// ---- attributes ----
// The attributes of a file system entry: `entry` as lstat reports it, `target` what a
// symbolic link points at (null when it points nowhere), `name` its last path component.
DWORD AttributesOf(const struct stat& entry, const struct stat* target, const std::string& name);

// ---- handles ----
enum class ObjectKind { File, Find, Thread };

struct KernelObject {
    explicit KernelObject(ObjectKind k) : kind(k) {}
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;
    const ObjectKind kind;
};

// Enters an object into the handle table; INVALID_HANDLE_VALUE when that fails.
HANDLE AddObject(std::shared_ptr<KernelObject> object);
// The object behind a handle when it is of the given kind; null (and ERROR_INVALID_HANDLE)
// otherwise. The caller's reference keeps it alive while a concurrent close runs.
std::shared_ptr<KernelObject> LookupObject(HANDLE handle, ObjectKind kind);
// Takes a handle out of the table, of any kind or only of `kind`; false for a handle that
// is not in the table.
bool RemoveObject(HANDLE handle);
bool RemoveObject(HANDLE handle, ObjectKind kind);

template <class T> std::shared_ptr<T> Lookup(HANDLE handle) {
    return std::static_pointer_cast<T>(LookupObject(handle, T::kKind));
}

// ---- mappings ----
// The memory regions the layer hands out are recorded with their length, for the call that
// releases them. KeepMapping records a new one and returns its address; when that cannot be
// done, it unmaps it and throws std::bad_alloc.
void* KeepMapping(void* address, size_t length);
// Unmaps a mapping the layer handed out and drops its record; false (and
// ERROR_INVALID_PARAMETER) for any other address.
bool ReleaseMapping(const void* address);

// ---- times ----
// FILETIME counts 100-ns intervals since 1601-01-01 00:00 UTC.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochTicks = 116444736000000000; // 1970-01-01 in FILETIME ticks

inline int64_t TicksOf(const FILETIME& time) {
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                time.dwLowDateTime);
}
inline FILETIME FileTimeOf(int64_t ticks) {
    const auto value = static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}
// A time since 1970 (seconds and nanoseconds) as a FILETIME, and back.
FILETIME FileTimeFromUnix(int64_t seconds, long nanoseconds);
void UnixFromFileTime(const FILETIME& time, int64_t* seconds, long* nanoseconds);

// ---- modules ----
// The pseudo handle of the program's own module.
HMODULE ProgramModule();

} // namespace sys
