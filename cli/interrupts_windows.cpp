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
std::atomic<bool> g_lineDrawn{false};
bool g_lineHandled = false;

// Erases the progress line, when it is drawn: one write of a prepared sequence.
void EraseLine() {
    static constexpr char kErase[] = "\r\x1b[K";
    if (!g_lineDrawn.exchange(false)) return;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kErase, sizeof kErase - 1, &written, nullptr);
}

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

// Removes the temporary archive, when one stands, and ends the process as an interrupt ends
// a console program; otherwise holds the interrupt back.
void EndOrHold() {
    int expected = temporary;
    if (!g_state.compare_exchange_strong(expected, idle)) {
        g_pending = true;
        return;
    }
    if (IsStillTemporary()) DeleteFileA(g_path);
    EraseLine();
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Called after any handler added later (a pack's) has passed the event on: the system's own
// handling follows.
BOOL WINAPI OnLineControl(DWORD) {
    EraseLine();
    return FALSE;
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
        EraseLine();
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

void ProgressLineDrawn(bool drawn) {
    g_lineDrawn = drawn;
    if (!drawn || g_lineHandled) return;
    g_lineHandled = true;
    SetConsoleCtrlHandler(OnLineControl, TRUE);
}

} // namespace cli
