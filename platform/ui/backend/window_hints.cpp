// Window styles as a window manager reads them. The minimize and maximize boxes belong to the
// system menu, as on the classic desktop: without WS_SYSMENU a window has none of the three
// boxes.
#include "backend/window_hints.h"

namespace platform::backend {

DesktopHints HintsFor(DWORD style, DWORD exStyle, bool dialog, bool owned) {
    DesktopHints hints;
    hints.decorated = (style & WS_CAPTION) == WS_CAPTION;
    bool menu = hints.decorated && (style & WS_SYSMENU);
    hints.closable = menu;
    hints.minimizable = menu && (style & WS_MINIMIZEBOX);
    hints.maximizable = menu && (style & WS_MAXIMIZEBOX);
    hints.resizable = (style & WS_THICKFRAME) != 0;
    hints.dialog = owned || (dialog && (style & DS_MODALFRAME));
    hints.topmost = (exStyle & WS_EX_TOPMOST) != 0;
    return hints;
}

} // namespace platform::backend
