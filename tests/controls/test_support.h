// Shared helpers of the controls' tests: a plain host window, message pumping, pixels and
// mouse input through the headless backend.
#pragma once

#include "platform/headless.h"
#include "win32.h"

#include <functional>
#include <string>

namespace controls_test {

// A top-level window of a plain class at the screen's top-left corner, to parent the
// controls under test. It counts the mouse button messages it gets.
HWND CreateHost(int width, int height);
int HostButtonMessages();

// Handles this thread's messages (sent ones included) until `done` holds or `timeoutMs`
// passes; returns whether `done` held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Handles this thread's messages for `ms` milliseconds.
void PumpFor(int ms);

// Invalidates the window and paints it now.
void Repaint(HWND window);

// A window's picture as last painted, read as COLORREF values.
struct Picture {
    platform::headless::Pixels pixels;
    int width() const { return pixels.width; }
    int height() const { return pixels.height; }
    COLORREF At(int x, int y) const {
        const uint32_t p = pixels.At(x, y);
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};
Picture Read(HWND window);

// Mouse input as a person gives it, at a point on the screen.
void InjectMouseMove(POINT screen);
void InjectMouseButton(UINT message, POINT screen); // WM_LBUTTONDOWN ... WM_RBUTTONUP

// The contents of a file of the source tree (path relative to the project root).
std::string SourceFile(const char* relativePath);

} // namespace controls_test
