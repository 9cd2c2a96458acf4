#include "test_support.h"

#include "support/scratch.h"

#include <chrono>
#include <thread>

namespace controls_test {

namespace {

constexpr char kHostClass[] = "ControlsTestHost";

int g_hostButtonMessages = 0;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONUP) ++g_hostButtonMessages;
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterHostClass() {
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = kHostClass;
        return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
}

void PumpOnce() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

HWND CreateHost(int width, int height) {
    RegisterHostClass();
    return CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

int HostButtonMessages() {
    return g_hostButtonMessages;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        PumpOnce();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

Picture Read(HWND window) {
    Picture picture;
    platform::headless::ReadWindowPixels(window, &picture.pixels);
    return picture;
}

void InjectMouseMove(POINT screen) {
    platform::headless::MoveMouse(screen.x, screen.y);
    PumpOnce();
}

void InjectMouseButton(UINT message, POINT screen) {
    using platform::headless::Button;
    platform::headless::MoveMouse(screen.x, screen.y);
    switch (message) {
    case WM_LBUTTONDOWN:
        platform::headless::MouseDown(Button::Left);
        break;
    case WM_LBUTTONUP:
        platform::headless::MouseUp(Button::Left);
        break;
    case WM_RBUTTONDOWN:
        platform::headless::MouseDown(Button::Right);
        break;
    case WM_RBUTTONUP:
        platform::headless::MouseUp(Button::Right);
        break;
    default:
        break;
    }
    PumpOnce();
}

std::string SourceFile(const char* relativePath) {
    return ReadText(std::string(CONTROLS_TEST_SOURCE_ROOT) + "/" + relativePath);
}

} // namespace controls_test
