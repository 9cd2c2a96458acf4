// What a screen reader is told about a window: its kind (which decides the role), its name
// and its states, read from the window manager's state in one look. No accessibility
// library here: the rules are plain and testable headless. Internal to platform/ui.
#pragma once

#include "win32.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::a11y {

enum class Kind {
    Frame,  // a top-level window without an owner
    Dialog, // an owned top-level window
    Alert,  // a message box
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox, // a panel with its caption
    Label,    // a static text, or a control of the program's own whose text is shown
    Image,    // a static icon or bitmap
    Edit,
    List,
    ProgressBar,
    ScrollBar,
    Link,  // a control of the program's own whose text is a web or mail address
    Panel, // any other window
};

struct WindowFacts {
    Kind kind = Kind::Panel;
    std::string name;           // what the user hears first
    std::string text;           // the window text as it stands (an edit's content, a label's text)
    HWND parent = nullptr;      // children only
    HWND owner = nullptr;       // top-level windows only
    std::vector<HWND> children; // in creation order
    RECT screen{};              // the window rectangle in screen pixels
    bool visible = false;       // WS_VISIBLE on the window itself
    bool showing = false;       // visible, and so are all its parents
    bool enabled = false;
    bool focusable = false;
    bool focused = false;
    bool active = false;       // the active top-level window
    bool isDefault = false;    // the default push button
    bool modal = false;        // a dialog whose owner is disabled while it runs
    bool multiLine = false;    // edits
    bool mnemonic = false;     // the text marks an access key with "&"
    HWND labelledBy = nullptr; // an edit's or list's label: the static just before it
    HWND labelFor = nullptr;   // that static: the edit or list just after it
};

// Reads the facts of a live window; false for a destroyed or bogus handle.
bool Describe(HWND window, WindowFacts* facts);

// A control's name as the platform gives it: "&x" marks x as the access key and the marker
// goes, "&&" is a plain "&", a lone "&" at the end is dropped.
std::string StripMnemonic(std::string_view text);

// True for a text that is an address a link opens (http://, https://, ftp://, mailto:, www.).
bool LooksLikeAddress(std::string_view text);

} // namespace platform::a11y
