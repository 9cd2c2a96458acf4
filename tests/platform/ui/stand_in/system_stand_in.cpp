// The few system calls the window layer makes, for test builds made before the system
// services are merged in. Resources come from the table tests register.
#include "platform/resources.h"
#include "win32.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Implements a few Win32 calls on top of the C++ library and a Linux system call, with resources
// looked up in one table shared by the process. FindResourceA returns a table entry's address as
// the handle, LoadResource passes it through, and SizeofResource and LockResource read the entry
// behind it. The last error is kept per thread.
thread_local DWORD t_lastError = 0;
std::vector<platform::EmbeddedResource>& Table() {
    static std::vector<platform::EmbeddedResource> table;
    return table;
}

// Integer ids must be caught first because they are not readable pointers. Id 5 becomes "#5" and
// so equals the string "#5"; other names match without regard to case.
std::string Key(LPCSTR name) {
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(uintptr_t(name));
    std::string out = name;
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

namespace platform {
// Register before looking anything up: growth of the vector can move the entries and leave earlier
// handles dangling.
void RegisterProgramResources(const EmbeddedResource* table, size_t count) {
    Table().insert(Table().end(), table, table + count);
}
} // namespace platform

DWORD WINAPI GetLastError(void) {
    return t_lastError;
}
void WINAPI SetLastError(DWORD code) {
    t_lastError = code;
}
DWORD WINAPI GetCurrentThreadId(void) {
    return DWORD(syscall(SYS_gettid));
}
void WINAPI Sleep(DWORD ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
HMODULE WINAPI GetModuleHandleA(LPCSTR) {
    return reinterpret_cast<HMODULE>(uintptr_t(0x400000));
}

int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long p = (long long)number * numerator;
    long long q = denominator;
    // Adds half the divisor before dividing, in 64 bits: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7
    // gives -4.
    long long r = (p >= 0) == (q > 0) ? (p + q / 2 * (q > 0 ? 1 : -1)) / q
                                      : (p - q / 2 * (q > 0 ? 1 : -1)) / q;
    return int(r);
}
int WINAPI lstrlenA(LPCSTR text) {
    return text ? int(std::strlen(text)) : 0;
}
LPSTR WINAPI lstrcpynA(LPSTR dest, LPCSTR source, int size) {
    if (!dest || size <= 0) return dest;
    int i = 0;
    // One place is kept for the terminator, so size 4 turns "abcdef" into "abc"; a null source
    // gives an empty string.
    for (; source && i < size - 1 && source[i]; ++i)
        dest[i] = source[i];
    dest[i] = 0;
    return dest;
}

HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    if (!name || !type) return nullptr;
    std::string n = Key(name), t = Key(type);
    // Iterates by reference because the entry's address becomes the handle. Among duplicates the
    // first registered wins.
    for (auto& entry : Table())
        if (Key(entry.name) == n && Key(entry.type) == t)
            return reinterpret_cast<HRSRC>(const_cast<platform::EmbeddedResource*>(&entry));
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    return resource;
}
DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    return resource ? DWORD(reinterpret_cast<platform::EmbeddedResource*>(resource)->size) : 0;
}
LPVOID WINAPI LockResource(HGLOBAL data) {
    return data ? const_cast<unsigned char*>(static_cast<platform::EmbeddedResource*>(data)->data)
                : nullptr;
}
BOOL WINAPI FreeResource(HGLOBAL) {
    return TRUE;
}
