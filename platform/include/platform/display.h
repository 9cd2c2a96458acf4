// Starting and stopping the window system a program's windows live in.
#pragma once

#include <string>

namespace platform {

// Picks the backend from the environment variable BRANNOCK_BACKEND: "sdl" (the default) puts
// every top-level window on the display, "headless" keeps them in memory. Returns false with
// one line in *error when the backend cannot start (for SDL: no display). A program calls it
// before it creates its first window; calling it again does nothing.
bool StartWindowSystem(std::string* error);

// Destroys the remaining windows and closes the backend.
void StopWindowSystem();

} // namespace platform
