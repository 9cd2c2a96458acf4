// Memory regions apart from the heap, for buffers of whole files, and the record of the
// regions the layer hands out.
#include "internal.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace sys {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

struct MappingTable {
    std::mutex lock;
    std::map<const void*, size_t> mappings; // address: length
};

// Never destroyed, as mappings outlive statics; made in static storage, not on the heap, so
// that a library holding the layer leaks nothing when it is unloaded.
MappingTable& Mappings() {
    alignas(MappingTable) static unsigned char storage[sizeof(MappingTable)];
    static MappingTable* table = new (storage) MappingTable;
    return *table;
}

size_t RoundUp(size_t size, size_t unit) {
    return (size + unit - 1) / unit * unit;
}

// Maps `length` bytes (a multiple of the page size) starting on an `align` boundary: the
// mapping is taken larger and the parts before and after the boundary are given back.
void* MapAligned(size_t length, size_t align) {
    const size_t taken = length + align;
    void* raw = ::mmap(nullptr, taken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto* start = static_cast<char*>(raw);
    auto* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(start), align));
    if (aligned > start) ::munmap(start, size_t(aligned - start));
    if (char* end = aligned + length; end < start + taken)
        ::munmap(end, size_t(start + taken - end));
    return aligned;
}

} // namespace

void* KeepMapping(void* address, size_t length) {
    try {
        MappingTable& table = Mappings();
        std::lock_guard<std::mutex> hold(table.lock);
        table.mappings[address] = length;
    } catch (...) {
        ::munmap(address, length);
        throw;
    }
    return address;
}

bool ReleaseMapping(const void* address) {
    size_t length = 0;
    {
        MappingTable& table = Mappings();
        std::lock_guard<std::mutex> hold(table.lock);
        const auto found = table.mappings.find(address);
        if (found == table.mappings.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        length = found->second;
        table.mappings.erase(found);
    }
    ::munmap(const_cast<void*>(address), length);
    return true;
}

} // namespace sys

using namespace sys;

LPVOID WINAPI VirtualAlloc(LPVOID address, size_t size, DWORD type, DWORD protect) {
    return Guarded<LPVOID>(nullptr, [&]() -> LPVOID {
        if (address || size == 0 || type != (MEM_COMMIT | MEM_RESERVE) ||
            protect != PAGE_READWRITE) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        if (size > SIZE_MAX - 2 * kHugePage) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        const bool huge = size >= kHugePage;
        const size_t length = RoundUp(size, huge ? kHugePage : page);
        void* region = MapAligned(length, huge ? kHugePage : page);
        if (!region) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Only advice: without huge pages the region works the same.
        if (huge) ::madvise(region, length, MADV_HUGEPAGE);
        return KeepMapping(region, length);
    });
}

BOOL WINAPI VirtualFree(LPVOID address, size_t size, DWORD type) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (size != 0 || type != MEM_RELEASE) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return ReleaseMapping(address) ? TRUE : FALSE;
    });
}
