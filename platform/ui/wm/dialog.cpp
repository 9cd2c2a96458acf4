// Dialogs: building one from a template, the modal loop, the default dialog procedure and
// the dialog manager's keys.
#include "backend/backend.h"
#include "backend/headless_hooks.h"
#include "platform/gdi_scope.h"
#include "wm/dialog_template.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <cstdio>
#include <cstring>

namespace platform::wm {

namespace backend = platform::backend;

namespace {

constexpr const char* kDialogClass = "#32770";
// Room for the reserved dialog slots plus one pointer-sized value of the program's at DWLP_USER.
constexpr int kDialogExtra = DWLP_USER + int(sizeof(LONG_PTR));

// Finds the pixel size of the font's average character, on which dialog units are based. The
// initial 6 by 13 stands for whichever measurement fails.
SIZE MeasureBaseUnits(HFONT font) {
    SIZE units{6, 13};
    HDC dc = GetDC(nullptr);
    if (!dc) return units;
    HGDIOBJ old = SelectObject(dc, font);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{0, 0};
    TEXTMETRICA metrics{};
    if (GetTextExtentPoint32A(dc, letters, 52, &extent) && extent.cx > 0)
        units.cx = (extent.cx / 26 + 1) / 2;
    if (GetTextMetricsA(dc, &metrics) && metrics.tmHeight > 0) units.cy = metrics.tmHeight;
    // The font is deselected before the DC goes back, since the caller still owns it and may
    // delete it.
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return units;
}

// Four horizontal units make one base width, and MulDiv rounds to nearest: 50 units at a base of 7
// are 350 / 4 = 87.5, so 88 pixels.
int ToPixelsX(int units, SIZE base) {
    return MulDiv(units, base.cx, 4);
}
// Eight vertical units make one base height: 14 units at a base of 13 are 182 / 8 = 22.75, so 23
// pixels.
int ToPixelsY(int units, SIZE base) {
    return MulDiv(units, base.cy, 8);
}

// A window that no longer exists counts as ended; otherwise the modal loop would wait forever on a
// dialog destroyed without EndDialog.
bool Ended(HWND dialog) {
    return WithWindow(dialog, true, [](const Window& w) { return w.dialogEnded; });
}

// The direct child of `dialog` that holds `window`.
HWND ControlOf(HWND dialog, HWND window) {
    State& state = GetState();
    Lock lock(state.mutex);
    // Climbs parent links, so focus inside a nested child resolves to the control the dialog
    // knows. Reaching a window without WS_CHILD ends the climb with null.
    for (Window* w = FindWindowLocked(window); w && (w->style & WS_CHILD);) {
        if (w->parent == dialog) return w->handle;
        w = FindWindowLocked(w->parent);
    }
    return nullptr;
}

bool TakesTab(HWND control) {
    DWORD style = StyleOf(control);
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Moves the focus to the next or previous control that takes Tab, in child order and wrapping
// around. If none qualifies, the focus stays where it is.
void MoveFocus(HWND dialog, bool backward) {
    std::vector<HWND> controls = ChildrenOf(dialog);
    if (controls.empty()) return;
    HWND current = ControlOf(dialog, GetFocus());
    int n = int(controls.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (controls[size_t(i)] == current) start = i;
    // With no current control the start is chosen so that the first step lands on an end: forward
    // from n - 1 reaches 0, backward from 0 reaches n - 1.
    if (start < 0) start = backward ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        // The second addition of n repairs a negative remainder. With four controls, going back
        // from 0 gives -1 % 4 = -1, then (-1 + 4) % 4 = 3.
        int i = ((start + (backward ? -step : step)) % n + n) % n;
        HWND candidate = controls[size_t(i)];
        if (!TakesTab(candidate)) continue;
        SetFocus(candidate);
        // A control that reports DLGC_HASSETSEL gets its whole text selected, so typing replaces
        // it.
        if (SendMessageA(candidate, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessageA(candidate, EM_SETSEL, 0, -1);
        return;
    }
}

// The button Enter presses: the focused push button, else the default push button, else
// the command IDOK.
void PressDefault(HWND dialog) {
    HWND focus = ControlOf(dialog, GetFocus());
    HWND button = nullptr;
    // Either push button flag qualifies, so a focused button wins over the default one.
    if (focus &&
        (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        button = focus;
    if (!button)
        for (HWND control : ChildrenOf(dialog))
            if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
                button = control;
                break;
            }
    int id = button ? GetDlgCtrlID(button) : IDOK;
    // The id is already IDOK at this point; this lookup supplies the handle for lParam and the
    // enabled test. Without such a button the command is still sent, with a null handle.
    if (!button) button = GetDlgItem(dialog, IDOK);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Reports IDCANCEL to the dialog as if its button were clicked, even when there is no such button.
// A disabled one blocks the command. Closing is left to the dialog procedure.
void PressCancel(HWND dialog) {
    HWND button = GetDlgItem(dialog, IDCANCEL);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcA(dialog, message, wParam, lParam);
}

// Pumps the thread's messages until the dialog has ended or a WM_QUIT arrives. Ended() is tested
// again after each message, since any handler may call EndDialog or destroy the window.
void RunLoop(HWND dialog) {
    backend::Backend* b = backend::Current();
    bool headless = b && b->Headless();
    if (headless) backend::NoteModalStart();
    MSG msg;
    auto handle = [&](MSG& m) {
        if (m.message == WM_QUIT) {
            // The quit ends this loop and stays for the loop outside.
            PostQuitMessage(int(m.wParam));
            return false;
        }
        // IsDialogMessageA dispatches what belongs to the dialog and its controls itself;
        // dispatching that again here would deliver it twice. What remains is for the thread's
        // other windows.
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        return true;
    };
    while (!Ended(dialog)) {
        // Waiting messages are drained before the headless hooks run, so a hook sees the dialog
        // with its queue empty.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!handle(msg)) return;
            continue;
        }
        if (headless) {
            // A handler that ran may have ended the dialog or posted input, so the loop starts
            // over before it considers waiting.
            if (backend::RunModalHandler(dialog)) continue;
            backend::CheckModalIdle(dialog);
        }
        // Headless runs wake after at most 50 ms to consult the hooks again. Otherwise the wait is
        // unlimited and relies on EndDialog waking the queue.
        if (WaitMessageFor(&msg, headless ? 50 : INFINITE))
            if (!handle(msg)) return;
    }
}

} // namespace

void RegisterBuiltinClasses() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = DialogWindowProc;
    wc.cbWndExtra = kDialogExtra;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour index plus one is the Win32 way to name a colour in place of a brush handle.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kDialogClass;
    RegisterClassExA(&wc);
}

// Creates the dialog window hidden, then its controls, disables the owner, sends WM_INITDIALOG and
// runs the loop. Returns the value given to EndDialog, or -1 if the window or one of its controls
// cannot be created.
INT_PTR RunModalDialog(const DialogTemplate& dialog, HINSTANCE instance, HWND owner, DLGPROC proc,
                       LPARAM param) {
    EnsureStarted();
    // The owner may be a control inside a window; it is the top-level window around it that gets
    // disabled and reactivated.
    HWND ownerRoot = owner ? RootOf(owner) : nullptr;
    bool setFont = (dialog.style & DS_SETFONT) != 0;
    // The template's font lives as long as the dialog and goes after its window, on every path.
    platform::GdiObject templateFont(
        setFont ? CreateFontA(-MulDiv(dialog.fontPoints, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, dialog.fontFace.c_str())
                : nullptr);
    // The default GUI font serves both a template without a font and a font that could not be
    // created.
    HFONT font = templateFont ? static_cast<HFONT>(templateFont.get()) : gdi::DefaultGuiFont();
    SIZE base = MeasureBaseUnits(font);

    // The template's size is the client area; the frame comes around it.
    DWORD style = (dialog.style & ~WS_VISIBLE) & ~WS_CHILD;
    int clientWidth = ToPixelsX(dialog.width, base);
    int clientHeight = ToPixelsY(dialog.height, base);
    RECT frame = FrameFor(style, dialog.exStyle, true);
    int width = clientWidth + frame.left + frame.right;
    int height = clientHeight + frame.top + frame.bottom;
    int x, y;
    RECT ownerRect{};
    bool haveOwner = ownerRoot && GetWindowRect(ownerRoot, &ownerRect);
    bool centred = (dialog.style & DS_CENTER) || dialog.centerOnOwner;
    // Where a centred window of this size goes: the owner's middle or the screen's.
    auto centre = [&](int w, int h) {
        // For a 400 by 300 window on a 1024 by 768 screen the result is (312, 234).
        if (dialog.centerOnOwner && haveOwner)
            return POINT{(ownerRect.left + ownerRect.right - w) / 2,
                         (ownerRect.top + ownerRect.bottom - h) / 2};
        backend::Backend* b = backend::Current();
        SIZE screen = b ? b->ScreenSize() : SIZE{1024, 768};
        return POINT{(screen.cx - w) / 2, (screen.cy - h) / 2};
    };
    if (centred) {
        POINT at = centre(width, height);
        x = at.x;
        y = at.y;
    } else {
        // A position that is not centred counts from the owner's client corner, or from the
        // screen's origin without an owner.
        POINT origin{0, 0};
        if (haveOwner) ClientToScreen(ownerRoot, &origin);
        x = origin.x + ToPixelsX(dialog.x, base);
        y = origin.y + ToPixelsY(dialog.y, base);
    }

    // Set ahead of the call because messages already arrive while the window is being created, and
    // cleared right after so it applies to this creation alone.
    SetPendingDialogProc(proc);
    HWND window =
        CreateWindowExA(dialog.exStyle, kDialogClass, dialog.caption.c_str(), style, x, y, width,
                        height, ownerRoot, nullptr, instance, reinterpret_cast<LPVOID>(param));
    SetPendingDialogProc(nullptr);
    if (!window) {
        std::fprintf(stderr, "dialog \"%s\": the window cannot be created\n",
                     dialog.caption.c_str());
        return -1;
    }
    if (centred) {
        // The desktop may have given the window a frame of its own size: centre it anew.
        RECT r{};
        GetWindowRect(window, &r);
        if (r.right - r.left != width || r.bottom - r.top != height)
            PlaceTopLevel(window, centre(r.right - r.left, r.bottom - r.top));
    }
    // Comes after any re-centring, because the centre is taken from the final rectangle.
    // SetDesktopFrame uses it to keep the dialog centred when the frame changes later;
    // MapDialogRect uses the base units.
    WithWindow(window, false, [&](Window& w) {
        w.baseUnits = base;
        w.dialogFont = font;
        w.centred = centred;
        w.centre = POINT{(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2};
        return true;
    });
    if (setFont) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    HWND firstTab = nullptr;
    for (const DialogControl& c : dialog.controls) {
        HWND control = CreateWindowExA(
            c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD,
            ToPixelsX(c.x, base), ToPixelsY(c.y, base), ToPixelsX(c.width, base),
            ToPixelsY(c.height, base), window, reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)),
            instance, nullptr);
        if (!control) {
            std::fprintf(stderr, "dialog \"%s\": control %d of class \"%s\" cannot be created\n",
                         dialog.caption.c_str(), c.id, c.className.c_str());
            // The owner has not been disabled yet, so destroying the window, and its controls with
            // it, is enough to back out.
            DestroyWindow(window);
            return -1;
        }
        if (setFont) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // Template order decides which control starts with the focus.
        if (!firstTab && TakesTab(control)) firstTab = control;
    }

    bool disabledOwner = false;
    // An owner that was already disabled is left alone and not enabled at the end, so a nested
    // dialog cannot release a window that an outer one is holding.
    if (ownerRoot && IsWindowEnabled(ownerRoot)) {
        EnableWindow(ownerRoot, FALSE);
        disabledOwner = true;
    }
    // The procedure may end or destroy the dialog right here, in which case it is not shown and no
    // loop runs.
    LRESULT init = SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param);
    if (IsWindow(window) && !Ended(window)) {
        // Creation masked WS_VISIBLE out, so the dialog first appears with its controls built and
        // initialised.
        if (dialog.style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
        // A zero answer from WM_INITDIALOG means the procedure chose the focus itself, and it must
        // not be moved.
        if (init && firstTab && IsWindow(firstTab)) {
            SetFocus(firstTab);
            if (SendMessageA(firstTab, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageA(firstTab, EM_SETSEL, 0, -1);
        }
        UpdateWindow(window);
        RunLoop(window);
    }

    // Has to be read before DestroyWindow, since the result lives in the window. If the window is
    // already gone, the result is 0.
    INT_PTR result = WithWindow(window, INT_PTR(0), [](const Window& w) { return w.dialogResult; });
    // The owner comes back before the dialog goes, so the activation returns to it.
    if (disabledOwner && IsWindow(ownerRoot)) EnableWindow(ownerRoot, TRUE);
    if (IsWindow(window)) DestroyWindow(window);
    if (ownerRoot && IsWindow(ownerRoot) && IsWindowVisible(ownerRoot))
        SetForegroundWindow(ownerRoot);
    return result;
}

} // namespace platform::wm

using namespace platform::wm;

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                               LPARAM param) {
    HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
    HGLOBAL data = resource ? LoadResource(instance, resource) : nullptr;
    const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
    // The name is used for messages alone: resource number 101 is printed as "#101".
    std::string name = IS_INTRESOURCE(templateName) ? "#" + std::to_string(uintptr_t(templateName))
                                                    : std::string(templateName ? templateName : "");
    if (!bytes) {
        std::fprintf(stderr, "dialog template \"%s\" not found\n", name.c_str());
        return -1;
    }
    DialogTemplate parsed;
    std::string error;
    // The resource size bounds the text, so parsing does not depend on a terminating zero.
    if (!ParseDialogTemplate(std::string_view(bytes, SizeofResource(instance, resource)), &parsed,
                             &error)) {
        std::fprintf(stderr, "dialog template \"%s\": %s\n", name.c_str(), error.c_str());
        return -1;
    }
    return RunModalDialog(parsed, instance, owner, proc, param);
}

// Marks the dialog as ended and leaves its destruction to RunModalDialog, so it can be called from
// within the dialog's own message handling.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    State& state = GetState();
    Lock lock(state.mutex);
    Window* w = FindWindowLocked(dialog);
    if (!w || !w->isDialog) return FALSE;
    // The first result stands; a second call still succeeds but changes nothing.
    if (!w->dialogEnded) {
        w->dialogEnded = true;
        w->dialogResult = result;
    }
    auto queue = state.queues.find(w->threadId);
    // The loop may be waiting without a timeout in the window's thread and would not notice the
    // flag until woken.
    if (queue != state.queues.end()) WakeLocked(*queue->second);
    return TRUE;
}

// Offers each message to the program's dialog procedure first and applies the defaults when it
// returns 0.
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (proc) {
        // Cleared so that a procedure which handles the message without setting a result does not
        // return one left from an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (handled) {
            // For these messages the procedure's return value is itself the answer, such as a
            // brush for the colour messages. For others it merely says "handled", and the answer
            // is in DWLP_MSGRESULT.
            bool direct =
                message == WM_INITDIALOG || (message >= 0x0132 && message <= WM_CTLCOLORSTATIC);
            return direct ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
        }
        // The procedure may have destroyed the dialog, leaving nothing for the defaults to act on.
        if (!IsWindow(dialog)) return 0;
    }
    // The default processing of a dialog.
    switch (message) {
    case WM_INITDIALOG:
        return 0;
    case WM_CLOSE:
        // Replaces the destruction that DefWindowProcA would do: closing becomes an IDCANCEL
        // command, and the procedure decides whether to end.
        PressCancel(dialog);
        return 0;
    case WM_SETFONT:
        WithWindow(dialog, false, [&](Window& w) {
            w.dialogFont = reinterpret_cast<HFONT>(wParam);
            return true;
        });
        return 0;
    case WM_GETFONT:
        return WithWindow(dialog, LRESULT(0),
                          [](const Window& w) { return reinterpret_cast<LRESULT>(w.dialogFont); });
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// Tab, Enter and Esc belong to the dialog unless the control wants them; everything else,
// Space for a button included, goes to the control it was typed in.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
    // Messages for windows outside the dialog are refused, so the caller must dispatch them
    // itself.
    if (!InSubtree(dialog, msg->hwnd)) return FALSE;
    UINT vk = UINT(msg->wParam);
    auto code = [&] {
        return SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    };
    switch (msg->message) {
    case WM_KEYDOWN: {
        LRESULT c = code();
        if (c & DLGC_WANTALLKEYS) break;
        switch (vk) {
        case VK_TAB:
            // Leaves just the inner switch; the key then reaches the ordinary translation and
            // dispatch below.
            if (c & DLGC_WANTTAB) break;
            MoveFocus(dialog, GetKeyState(VK_SHIFT) < 0);
            return TRUE;
        case VK_RETURN:
            PressDefault(dialog);
            return TRUE;
        case VK_ESCAPE:
            PressCancel(dialog);
            return TRUE;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    // TRUE also covers messages that were merely dispatched, which tells the caller not to
    // dispatch them again.
    return TRUE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Leaves an empty string when the control does not exist.
    buffer[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item ? UINT(GetWindowTextA(item, buffer, size)) : 0;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect) return FALSE;
    SIZE base{};
    if (!WithWindow(dialog, false, [&](const Window& w) {
            base = w.baseUnits;
            // Returning isDialog makes the call fail for an ordinary window, and the rectangle
            // then stays untouched.
            return w.isDialog;
        }))
        return FALSE;
    rect->left = ToPixelsX(rect->left, base);
    rect->right = ToPixelsX(rect->right, base);
    rect->top = ToPixelsY(rect->top, base);
    rect->bottom = ToPixelsY(rect->bottom, base);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
    // Measured once, on the first call, and reused afterwards; the horizontal unit goes into the
    // low word.
    static SIZE base = MeasureBaseUnits(platform::gdi::DefaultGuiFont());
    return MAKELONG(base.cx, base.cy);
}
