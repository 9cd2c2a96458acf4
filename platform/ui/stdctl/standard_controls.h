// The standard window classes: "BUTTON", "STATIC", "EDIT", "LISTBOX" and
// "msctls_progress32". The window layer registers them once, before the first window.
#pragma once

namespace platform::stdctl {

// Registers the classes (global classes with a null module); calling it again does nothing.
void RegisterStandardControls();

} // namespace platform::stdctl
