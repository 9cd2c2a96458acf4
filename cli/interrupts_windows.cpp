// On Windows the interrupts are the console's control events (Ctrl+C, Ctrl+Break, the
// console closing), which the system delivers on a thread of their own.
#include <atomic>
#include <cstring>

#include "interrupts.h"
#include "win32.h"

namespace cli {
namespace {

enum State : int { idle, holding, temporary };

std::atomic<int> g_state{idle};
std::atomic<bool> g_pending{false};
char g_path[MAX_PATH + 1];
BY_HANDLE_FILE_INFORMATION g_identity;

// The file at g_path is still the one the packing made.
bool IsStillTemporary() {
    HANDLE file = CreateFileA(g_path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION now{};
    const bool same = GetFileInformationByHandle(file, &now) &&
                      now.dwVolumeSerialNumber == g_identity.dwVolumeSerialNumber &&
                      now.nFileIndexHigh == g_identity.nFileIndexHigh &&
                      now.nFileIndexLow == g_identity.nFileIndexLow;
    CloseHandle(file);
    return same;
}

// The tool's own file and its folder, removed by an interrupt while g_owned is set.
std::atomic<bool> g_owned{false};
char g_ownedFile[MAX_PATH + 1];
char g_ownedFolder[MAX_PATH + 1];

void RemoveOwned() {
    if (!g_owned.exchange(false)) return;
    DeleteFileA(g_ownedFile);
    RemoveDirectoryA(g_ownedFolder);
}

BOOL WINAPI OnOwnedControl(DWORD) {
    if (!g_owned.load()) return FALSE;
    RemoveOwned();
    ExitProcess(STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// Removes the temporary archive, when one stands, and ends the process as an interrupt ends
// a console program; otherwise holds the interrupt back.
void EndOrHold() {
    int expected = temporary;
    if (!g_state.compare_exchange_strong(expected, idle)) {
        g_pending = true;
        return;
    }
    if (IsStillTemporary()) DeleteFileA(g_path);
    RemoveOwned();
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

BOOL WINAPI OnControl(DWORD event) {
    if (g_state.load() == idle) return FALSE; // the system's own handling
    EndOrHold();
    return TRUE;
}

} // namespace

InterruptGuard::InterruptGuard() {
    g_pending = false;
    g_state = holding;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptGuard::~InterruptGuard() {
    g_state = idle;
    SetConsoleCtrlHandler(OnControl, FALSE);
    if (g_pending.exchange(false)) {
        RemoveOwned();
        ExitProcess(STATUS_CONTROL_C_EXIT);
    }
}

void InterruptGuard::Temporary(const char* path) {
    if (path == nullptr) {
        g_state = holding;
        return;
    }
    if (std::strlen(path) >= sizeof g_path) return;
    std::memcpy(g_path, path, std::strlen(path) + 1);
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const bool known = GetFileInformationByHandle(file, &g_identity);
    CloseHandle(file);
    if (!known) return;
    g_state = temporary;
    if (g_pending.exchange(false)) EndOrHold();
}

void RemovedByInterrupt(const char* file, const char* folder) {
    if (file == nullptr || folder == nullptr) {
        g_owned = false;
        SetConsoleCtrlHandler(OnOwnedControl, FALSE);
        return;
    }
    if (std::strlen(file) >= sizeof g_ownedFile || std::strlen(folder) >= sizeof g_ownedFolder)
        return;
    std::memcpy(g_ownedFile, file, std::strlen(file) + 1);
    std::memcpy(g_ownedFolder, folder, std::strlen(folder) + 1);
    g_owned = true;
    SetConsoleCtrlHandler(OnOwnedControl, TRUE);
}

} // namespace cli
