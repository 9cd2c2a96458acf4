// The accessible objects: the application, one for each window, one for each list item.
// They read the window manager's state when asked and keep none of their own. Only the
// publishing thread touches them. Internal to platform/ui.
#pragma once

#include "a11y/window_facts.h"
#include "win32.h"

#include <atk/atk.h>
#include <string>
#include <vector>

namespace platform::a11y {

// The application: its children are the shown top-level windows, in the order they came.
AtkObject* Root();
std::vector<HWND>& ShownTopLevels();
int ShownIndex(HWND window); // -1 when not shown

// The window's object, made on first use (borrowed; null for a gone window), or only one
// made before.
AtkObject* ObjectFor(HWND window);
AtkObject* ExistingObject(HWND window);
// Marks the window's object defunct and lets it go.
void ForgetObject(HWND window);
// Lets every object go (the publishing stops).
void ForgetAll();

// What the object's text interface shows for a window text: the text with the access key
// marker taken out where the control draws it so.
std::string ShownText(AtkObject* object, const std::string& windowText);
bool HasText(AtkObject* object);
bool HasName(AtkObject* object); // its name follows its text (not an edit's or a list's)

} // namespace platform::a11y
