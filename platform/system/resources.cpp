// The program's embedded resources, found by type and name.
//
// A type or name is a number (in the pointer itself, or as the text "#123") or a text; texts
// match without regard to case. Only the program's module carries resources.
#include "internal.h"

#include "platform/resources.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

namespace sys {
namespace {

struct Registry {
    std::mutex lock;
    std::vector<const platform::EmbeddedResource*> entries;
};

Registry& Resources() {
    static Registry registry;
    return registry;
}

struct Key {
    bool numbered;
    unsigned long number;
    const char* text;
};

// "#123" is the number 123; a "#" followed by anything else is taken as text.
Key KeyOf(const char* value) {
    if (IS_INTRESOURCE(value))
        return {true, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(value)), nullptr};
    if (value[0] == '#' && std::isdigit(static_cast<unsigned char>(value[1]))) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(value + 1, &end, 10);
        if (*end == 0) return {true, number, nullptr};
    }
    return {false, 0, value};
}

bool Same(const Key& a, const Key& b) {
    if (a.numbered != b.numbered) return false;
    return a.numbered ? a.number == b.number : ::strcasecmp(a.text, b.text) == 0;
}

bool IsProgram(HMODULE module) {
    return !module || module == ProgramModule();
}

// The entry behind a resource handle, when it is one this layer gave out.
const platform::EmbeddedResource* EntryOf(const void* handle) {
    Registry& registry = Resources();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const auto* entry : registry.entries)
        if (entry == handle) return entry;
    return nullptr;
}

} // namespace
} // namespace sys

namespace platform {

void RegisterProgramResources(const EmbeddedResource* table, size_t count) {
    try {
        sys::Registry& registry = sys::Resources();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (size_t i = 0; i < count; ++i)
            registry.entries.push_back(&table[i]);
    } catch (...) {
        // Out of memory at start-up: the resources not entered are not found later.
    }
}

} // namespace platform

using namespace sys;

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return Guarded<HRSRC>(nullptr, [&]() -> HRSRC {
        if (!name || !type) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        if (!IsProgram(module)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        const Key wantedName = KeyOf(name);
        const Key wantedType = KeyOf(type);
        Registry& registry = Resources();
        std::lock_guard<std::mutex> guard(registry.lock);
        bool typeSeen = false;
        for (const auto* entry : registry.entries) {
            if (!entry->type || !entry->name || !Same(KeyOf(entry->type), wantedType)) continue;
            typeSeen = true;
            if (Same(KeyOf(entry->name), wantedName))
                return reinterpret_cast<HRSRC>(const_cast<platform::EmbeddedResource*>(entry));
        }
        SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    });
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    // The data lies in the program image already: the loaded handle is the entry itself.
    if (!IsProgram(module) || !EntryOf(resource)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return resource;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    const auto* entry = IsProgram(module) ? EntryOf(resource) : nullptr;
    if (!entry) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(entry->size);
}

LPVOID WINAPI LockResource(HGLOBAL data) {
    const auto* entry = EntryOf(data);
    if (!entry) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<unsigned char*>(entry->data);
}

// Loaded resources need no release; the platform answers FALSE here too.
BOOL WINAPI FreeResource(HGLOBAL data) {
    return FALSE;
}
