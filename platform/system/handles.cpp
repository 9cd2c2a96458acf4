// The table behind HANDLE values: files, listings and threads share one numbering, and each
// entry carries its kind, so a handle of the wrong kind is refused instead of misused.
#include "internal.h"

#include <mutex>
#include <unordered_map>

namespace sys {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x1000; // small even numbers, never null, never INVALID_HANDLE_VALUE
};

HandleTable& Table() {
    // A static object rather than a leaked one, so that a library carrying this layer
    // releases it when it is unloaded.
    static HandleTable table;
    return table;
}

} // namespace

HANDLE AddObject(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const uintptr_t value = table.next;
    table.objects.emplace(value, std::move(object));
    table.next += 4;
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupObject(HANDLE handle, ObjectKind kind) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end() || found->second->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

namespace {
bool Remove(HANDLE handle, const ObjectKind* kind) {
    std::shared_ptr<KernelObject> released; // destroyed after the lock is let go
    HandleTable& table = Table();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (found == table.objects.end() || (kind && found->second->kind != *kind)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        released = std::move(found->second);
        table.objects.erase(found);
    }
    return true;
}
} // namespace

bool RemoveObject(HANDLE handle) {
    return Remove(handle, nullptr);
}

bool RemoveObject(HANDLE handle, ObjectKind kind) {
    return Remove(handle, &kind);
}

} // namespace sys

BOOL WINAPI CloseHandle(HANDLE object) {
    return sys::Guarded<BOOL>(FALSE, [&] { return sys::RemoveObject(object) ? TRUE : FALSE; });
}
