// Starting the window system: the backend, the built-in classes and the standard controls.
#include "platform/display.h"

#include "a11y/a11y.h"
#include "backend/backend.h"
#include "stdctl/standard_controls.h"
#include "wm/internal.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform::backend {

namespace {

// Holds the one backend that window code draws through, and brings it up either on request or when
// a window call comes first. StartWindowSystem and EnsureStarted both go through Start, and
// g_started lets whichever comes first win. Classes are registered before a backend is chosen.
// Stopping destroys the windows while the old backend is still current, then puts a headless one
// in its place.
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend>* slot = new std::unique_ptr<Backend>;
    return *slot;
}
std::thread::id g_backendThread;

} // namespace

Backend* Current() {
    return Slot().get();
}

void SetCurrent(std::unique_ptr<Backend> backend) {
    Slot() = std::move(backend);
    g_backendThread = std::this_thread::get_id();
}

// False as well while no backend is installed, since g_backendThread means nothing until
// SetCurrent has run.
bool OnBackendThread() {
    return Slot() && std::this_thread::get_id() == g_backendThread;
}

} // namespace platform::backend

namespace platform {

namespace {

// Recursive because registering classes comes back into EnsureClasses on the thread that already
// holds it.
std::recursive_mutex g_startMutex;
bool g_started = false;
bool g_classes = false;

// A backend that fails to start is destroyed on return and g_started stays false, so a later call
// may try again.
bool Start(std::unique_ptr<backend::Backend> chosen, std::string* error) {
    std::string why;
    if (!chosen->Start(&why)) {
        if (error) *error = why;
        return false;
    }
    backend::SetCurrent(std::move(chosen));
    g_started = true;
    return true;
}

} // namespace

bool StartWindowSystem(std::string* error) {
    wm::EnsureClasses();
    std::lock_guard<std::recursive_mutex> guard(g_startMutex);
    if (g_started) return true;
    const char* name = std::getenv("BRANNOCK_BACKEND");
    // Unset and empty both mean sdl.
    std::string which = name && *name ? name : "sdl";
    if (which == "headless") return Start(backend::MakeHeadless(), error);
    if (which == "sdl") {
        if (!Start(backend::MakeSdl(), error)) return false;
        a11y::Start();
        return true;
    }
    if (error)
        *error =
            "unknown window backend \"" + which + "\" in BRANNOCK_BACKEND (use sdl or headless)";
    return false;
}

void StopWindowSystem() {
    std::lock_guard<std::recursive_mutex> guard(g_startMutex);
    if (!g_started) return;
    std::vector<HWND> tops = wm::TopLevelWindows();
    // Goes from the top window down, over a copied list, so destroying windows does not disturb
    // the walk.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        DestroyWindow(*it);
    a11y::Stop();
    if (backend::Backend* b = backend::Current()) b->Stop();
    // Whatever window calls come later land in memory, not in a closed display.
    backend::SetCurrent(backend::MakeHeadless());
}

} // namespace platform

namespace platform::wm {

void EnsureClasses() {
    std::lock_guard<std::recursive_mutex> guard(g_startMutex);
    if (g_classes) return;
    g_classes = true; // registering asks for classes itself
    RegisterBuiltinClasses();
    stdctl::RegisterStandardControls();
}

void EnsureStarted() {
    EnsureClasses();
    std::lock_guard<std::recursive_mutex> guard(g_startMutex);
    if (g_started) return;
    // Window calls before any start run headless: tests and hosts without a display.
    std::string error;
    if (!Start(backend::MakeHeadless(), &error))
        std::fprintf(stderr, "window system: %s\n", error.c_str());
}

} // namespace platform::wm
