// Buffers that hold one entry's bytes whole, as read from an archive or a file, or decoded.
// A read or the decoder fills them at once, so their growth leaves new bytes uninitialised;
// and a buffer of a megabyte or more is a memory region of its own (VirtualAlloc), which the
// system may back with huge pages: an unpack touches tens of megabytes of fresh memory, and
// in small pages that costs about as much as decoding it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "win32/kernel.h"

namespace pbo {

template <class T> struct EntryBytesAllocator {
    using value_type = T;
    static constexpr std::size_t kRegionBytes = std::size_t(1) << 20;

    EntryBytesAllocator() = default;
    template <class U> EntryBytesAllocator(const EntryBytesAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kRegionBytes) return static_cast<T*>(::operator new(bytes));
        void* region = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!region) throw std::bad_alloc();
        return static_cast<T*>(region);
    }
    void deallocate(T* place, std::size_t count) {
        if (count * sizeof(T) < kRegionBytes)
            ::operator delete(place);
        else
            VirtualFree(place, 0, MEM_RELEASE);
    }
    template <class U> void construct(U* place) { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const EntryBytesAllocator&, const EntryBytesAllocator&) { return true; }
};

using EntryBytes = std::vector<uint8_t, EntryBytesAllocator<uint8_t>>;

} // namespace pbo
