// Dialog templates: the text form (docs/dialog-templates.md), its parsed form, and the modal
// loop that runs a dialog built from one. Internal to platform/ui.
#pragma once

#include "win32.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::wm {

// One CONTROL line. Positions and sizes are dialog units.
struct DialogControl {
    std::string text;
    int id = -1;
    std::string className;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0; // dialog units; width x height is the client area
    std::string caption;
    int fontPoints = 8; // used when style has DS_SETFONT
    std::string fontFace = "MS Sans Serif";
    std::vector<DialogControl> controls; // in template order
    // Set in code for boxes that sit centred on their owner rather than where DS_CENTER or
    // the position puts them.
    bool centerOnOwner = false;
};

// Parses the text form. On failure returns false with the line number and what is wrong in
// *error.
bool ParseDialogTemplate(std::string_view text, DialogTemplate* out, std::string* error);

// Creates the dialog and its controls, runs it modally with `owner` disabled, and returns the
// value given to EndDialog (-1 when the dialog cannot be created). The loop also ends when
// WM_QUIT reaches it (the quit is posted again for the loop outside). DialogBoxParamA is this
// over a template resource; message boxes and the open-file dialog build theirs in code.
INT_PTR RunModalDialog(const DialogTemplate& dialog, HINSTANCE instance, HWND owner, DLGPROC proc,
                       LPARAM param);

} // namespace platform::wm
