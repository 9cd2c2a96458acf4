// On Windows the window system is the system's own: starting it registers the common
// controls the dialogs use (the progress bar), and there is nothing to stop.
#include "platform/display.h"

#include "win32.h"

namespace platform {

bool StartWindowSystem(std::string* error) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    if (InitCommonControlsEx(&controls)) return true;
    if (error != nullptr) *error = "cannot register the common controls";
    return false;
}

void StopWindowSystem() {}

} // namespace platform
