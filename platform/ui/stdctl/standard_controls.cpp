/*
 * Makes the control classes known to the window system, pairing each name with its guarded window
 * procedure, style and cursor. Register looks a name up first and leaves an existing class
 * untouched, which is what makes repeated calls harmless.
 */
#include "stdctl/standard_controls.h"

#include "stdctl/control_procs.h"

namespace platform::stdctl {
namespace {

void Register(const char* name, WNDPROC proc, UINT style, int cursorId) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExA(nullptr, name, &existing)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    // CS_GLOBALCLASS lets every module in the process create these controls, not just the
    // registering one.
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(cursorId));
    wc.lpszClassName = name;
    RegisterClassExA(&wc);
}

} // namespace

void RegisterStandardControls() {
    constexpr int kArrow = 32512;
    constexpr int kBeam = 32513;
    Register("BUTTON", Guarded<ButtonProc>, CS_DBLCLKS | CS_PARENTDC, kArrow);
    Register("STATIC", Guarded<StaticProc>, CS_DBLCLKS | CS_PARENTDC, kArrow);
    Register("EDIT", Guarded<EditProc>, CS_DBLCLKS, kBeam);
    Register("LISTBOX", Guarded<ListBoxProc>, CS_DBLCLKS, kArrow);
    Register(PROGRESS_CLASSA, Guarded<ProgressProc>, 0, kArrow);
    Register(kIconClass, Guarded<IconProc>, 0, kArrow);
}

} // namespace platform::stdctl
