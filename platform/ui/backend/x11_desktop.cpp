// The X11 window-manager hints and frame extents, through the X display SDL opened.
#include "backend/x11_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace platform::backend::x11 {

namespace {

// Where a request goes. A null display means the window cannot be reached through X11, and the
// functions below test it before they call Xlib.
struct Target {
    Display* display = nullptr;
    ::Window window = 0;
};

// SDL checks the version in info before it fills in the rest, so that is set first. A null window,
// a failed query or another video driver such as Wayland gives an empty Target.
Target TargetOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return Target{info.info.x11.display, info.info.x11.window};
}

// False makes the server create an atom it does not know yet, so a property can be set before
// another program has named it.
Atom Intern(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// The bits of the motif window hints property (_MOTIF_WM_HINTS), as motif-aware window
// managers read them: five longs, flags first.
constexpr long kMwmFunctionsFlag = 1L << 0, kMwmDecorationsFlag = 1L << 1;
// Bit 0 of the functions and of the decorations would mean "all except the bits listed", so the
// single bits start at 1.
constexpr long kMwmFuncResize = 1L << 1, kMwmFuncMove = 1L << 2, kMwmFuncMinimize = 1L << 3,
               kMwmFuncMaximize = 1L << 4, kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1, kMwmDecorResizeHandle = 1L << 2, kMwmDecorTitle = 1L << 3,
               kMwmDecorMenu = 1L << 4, kMwmDecorMinimize = 1L << 5, kMwmDecorMaximize = 1L << 6;

// A property of 32-bit items, read whole; false when it is not there in that form.
bool ReadLongs(Display* display, ::Window window, Atom property, Atom type, long* out,
               unsigned long want) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Offset and length count 32-bit units, so `want` is also the number of items asked for.
    if (XGetWindowProperty(display, window, property, 0, long(want), False, type, &actualType,
                           &format, &count, &after, &data) != Success)
        return false;
    // With format 32 Xlib hands out an array of C longs, even where a long has 64 bits; hence the
    // cast to long below. A property with fewer than `want` items is refused, and `out` stays
    // untouched.
    bool ok = data && actualType == type && format == 32 && count == want;
    if (ok)
        for (unsigned long i = 0; i < want; ++i)
            out[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    return ok;
}

// The window manager's check window, when an EWMH window manager runs: the root names it,
// and it names itself.
bool WindowManagerRuns(Display* display) {
    Atom check = Intern(display, "_NET_SUPPORTING_WM_CHECK");
    long root = 0, self = 0;
    if (!ReadLongs(display, DefaultRootWindow(display), check, XA_WINDOW, &root, 1) || !root)
        return false;
    // Errors (a check window that has gone) must not end the program.
    XSync(display, False);
    // The handler belongs to the whole process. The sync before it leaves earlier errors to the
    // old handler, and the sync after the read collects this read's errors before the old one
    // returns.
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A window manager that ended may leave its property on the root. The named window must still
    // exist and name itself, or the leftover would pass for a running manager.
    bool ok = ReadLongs(display, ::Window(root), check, XA_WINDOW, &self, 1) && self == root;
    XSync(display, False);
    XSetErrorHandler(previous);
    return ok;
}

bool Supports(Display* display, const char* name) {
    Atom supported = Intern(display, "_NET_SUPPORTED"), wanted = Intern(display, name);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The list is read up to 4096 atoms; a root without the property gives type None and so false.
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    bool found = false;
    if (data && type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count && !found; ++i)
            found = Atom(reinterpret_cast<long*>(data)[i]) == wanted;
    if (data) XFree(data);
    return found;
}

// The property holds left, right, top, bottom, and Extents is filled in that same order. On
// failure *extents keeps its old value, which FrameExtents relies on while it retries.
bool ReadExtents(Display* display, ::Window window, Extents* extents) {
    long values[4];
    if (!ReadLongs(display, window, Intern(display, "_NET_FRAME_EXTENTS"), XA_CARDINAL, values, 4))
        return false;
    *extents = Extents{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
    return true;
}

} // namespace

// Called while the window is still hidden, so that the hints are in place when the window manager
// first sees it mapped.
void ApplyHints(SDL_Window* window, const DesktopHints& hints, SDL_Window* owner) {
    Target t = TargetOf(window);
    if (!t.display) return;
    // Once the functions flag is set, an action not listed counts as withheld, so moving is
    // granted here whatever the style.
    long functions = kMwmFuncMove, decorations = 0;
    if (hints.decorated) decorations |= kMwmDecorBorder | kMwmDecorTitle;
    if (hints.closable) functions |= kMwmFuncClose, decorations |= kMwmDecorMenu;
    if (hints.minimizable) functions |= kMwmFuncMinimize, decorations |= kMwmDecorMinimize;
    if (hints.maximizable) functions |= kMwmFuncMaximize, decorations |= kMwmDecorMaximize;
    if (hints.resizable) functions |= kMwmFuncResize, decorations |= kMwmDecorResizeHandle;
    // A captioned window with close and minimize boxes but no sizing frame gets functions 4+32+8 =
    // 44 and decorations 2+8+16+32 = 58. The last two items, input mode and status, stay 0.
    long motif[5] = {kMwmFunctionsFlag | kMwmDecorationsFlag, functions, decorations, 0, 0};
    Atom motifAtom = Intern(t.display, "_MOTIF_WM_HINTS");
    XChangeProperty(t.display, t.window, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);

    long type = long(Intern(t.display, hints.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                    : "_NET_WM_WINDOW_TYPE_NORMAL"));
    XChangeProperty(t.display, t.window, Intern(t.display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);

    // A null owner gives an empty Target, whose null display differs from t.display, so no
    // transient hint is set.
    Target o = TargetOf(owner);
    if (o.display == t.display && o.window) XSetTransientForHint(t.display, t.window, o.window);
    XFlush(t.display);
}

// Known and Bare both fill *extents, Bare with zeros because nobody draws a frame; Unknown leaves
// it alone. The order goes from cheap to slow: a property already there, then the check for a
// window manager, then a request with a wait.
Frame FrameExtents(SDL_Window* window, int waitMs, Extents* extents) {
    Target t = TargetOf(window);
    if (!t.display) return Frame::Unknown;
    if (ReadExtents(t.display, t.window, extents)) return Frame::Known;
    if (!WindowManagerRuns(t.display)) {
        *extents = Extents{};
        return Frame::Bare;
    }
    // A window manager that does not list the request would not answer it, and the wait would be
    // spent for nothing.
    if (!Supports(t.display, "_NET_REQUEST_FRAME_EXTENTS")) return Frame::Unknown;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = t.window;
    request.xclient.message_type = Intern(t.display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    // Requests to the window manager go to the root with these two masks, since it is the client
    // that selects for them.
    XSendEvent(t.display, DefaultRootWindow(t.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(t.display);
    // The answer is a property on the window; reading it leaves SDL's events alone.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // The first read comes before the clock is tested, so even a wait of 0 reads once. The caller
    // is blocked meanwhile: 250 ms in steps of 2 ms is at most about 125 reads.
    do {
        if (ReadExtents(t.display, t.window, extents)) return Frame::Known;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
    return Frame::Unknown;
}

// False for an event about another window or property, so the caller can try its windows in turn
// until one matches.
bool FrameExtentsChanged(const SDL_SysWMmsg* message, SDL_Window* window, Extents* extents) {
    if (!message || message->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = message->msg.x11.event;
    if (e.type != PropertyNotify || e.xproperty.state != PropertyNewValue) return false;
    Target t = TargetOf(window);
    if (!t.display || e.xproperty.window != t.window ||
        e.xproperty.atom != Intern(t.display, "_NET_FRAME_EXTENTS"))
        return false;
    // The event tells that the property changed but not its value, so the value is read now and
    // may already be newer than the event.
    return ReadExtents(t.display, t.window, extents);
}

bool FocusElsewhere(const std::vector<SDL_Window*>& ours) {
    if (ours.empty()) return false;
    Target t = TargetOf(ours.front());
    if (!t.display) return false;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(t.display, &focus, &revert);
    ::Window root = DefaultRootWindow(t.display);
    // None, PointerRoot and the root name no program's window, so nobody would lose the keyboard.
    if (focus == None || focus == PointerRoot || focus == root) return false;
    std::vector<::Window> mine;
    for (SDL_Window* w : ours)
        if (Target o = TargetOf(w); o.display == t.display) mine.push_back(o.window);
    // The focus may be on a window inside one of ours; a window that has gone meanwhile
    // must not end the program.
    XSync(t.display, False);
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    bool elsewhere = true;
    // Climbs from the focused window towards the root. A focus on a child of one of ours meets
    // ours at the second step; another program's window reaches the root with `elsewhere` still
    // true.
    for (::Window w = focus; w && w != root;) {
        if (std::find(mine.begin(), mine.end(), w) != mine.end()) {
            elsewhere = false;
            break;
        }
        ::Window parentRoot = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // A window gone meanwhile (the focus still names a dialog just closed) says nothing.
        if (!XQueryTree(t.display, w, &parentRoot, &parent, &children, &count)) {
            elsewhere = false;
            break;
        }
        // Xlib allocates the list of children though the climb needs just the parent; it is freed
        // at each step.
        if (children) XFree(children);
        w = parent;
    }
    XSync(t.display, False);
    XSetErrorHandler(previous);
    return elsewhere;
}

// `any` serves to find the display. The result may also be None or PointerRoot, which are not
// windows.
unsigned long FocusedWindow(SDL_Window* any) {
    Target t = TargetOf(any);
    if (!t.display) return 0;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(t.display, &focus, &revert);
    return focus;
}

void GiveFocusBack(SDL_Window* any, unsigned long focused) {
    Target t = TargetOf(any);
    // Setting the focus to None would make the server discard key presses until someone sets it
    // anew.
    if (!t.display || focused == None) return;
    XSync(t.display, False);
    // The window that had the focus may be gone or unmapped by now, and the server answers that
    // with an error. The sync after the request makes it arrive while this handler is in place.
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSetInputFocus(t.display, ::Window(focused), RevertToParent, CurrentTime);
    XSync(t.display, False);
    XSetErrorHandler(previous);
}

// A user time of 0 asks the window manager not to focus the window when it is mapped. It is read
// at that moment, so this must come before SDL_ShowWindow.
void ShowWithoutFocus(SDL_Window* window) {
    Target t = TargetOf(window);
    if (!t.display) return;
    long zero = 0;
    XChangeProperty(t.display, t.window, Intern(t.display, "_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&zero), 1);
    XFlush(t.display);
}

// Says it in two ways, for window managers that read the older urgency hint and for those that
// read the EWMH state. Both are changed on `on` and on its withdrawal.
void DemandAttention(SDL_Window* window, bool on) {
    Target t = TargetOf(window);
    if (!t.display) return;
    if (XWMHints* hints = XGetWMHints(t.display, t.window)) {
        // Just the urgency bit changes; the hints are read first so that what SDL stored there,
        // such as the icon, survives the write.
        hints->flags = on ? hints->flags | XUrgencyHint : hints->flags & ~XUrgencyHint;
        XSetWMHints(t.display, t.window, hints);
        XFree(hints);
    } else if (on) {
        XWMHints fresh{};
        fresh.flags = XUrgencyHint;
        XSetWMHints(t.display, t.window, &fresh);
    }
    Atom state = Intern(t.display, "_NET_WM_STATE");
    Atom attention = Intern(t.display, "_NET_WM_STATE_DEMANDS_ATTENTION");
    if (WindowManagerRuns(t.display)) {
        // The window manager keeps _NET_WM_STATE of a mapped window; it is asked.
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = t.window;
        request.xclient.message_type = state;
        request.xclient.format = 32;
        // Item 2 could name a second state to change along with the first; the zeroed event leaves
        // it empty.
        request.xclient.data.l[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
        request.xclient.data.l[1] = long(attention);
        request.xclient.data.l[3] = 1; // from an application
        XSendEvent(t.display, DefaultRootWindow(t.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
    } else {
        // Without one, the property is the window's own: the atom is added or taken out.
        std::vector<long> atoms;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The present atom is left out of the copy whether it is to be set or cleared, so setting
        // it twice does not list it twice. A list of A and attention becomes A when off, and A and
        // attention again when on.
        if (XGetWindowProperty(t.display, t.window, state, 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data && type == XA_ATOM && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                if (Atom(reinterpret_cast<long*>(data)[i]) != attention)
                    atoms.push_back(reinterpret_cast<long*>(data)[i]);
        if (data) XFree(data);
        if (on) atoms.push_back(long(attention));
        XChangeProperty(t.display, t.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), int(atoms.size()));
    }
    XFlush(t.display);
}

// The property takes width, height and then the pixels of each picture in turn, one long per item.
// Empty data leaves the present icon as it is.
void SetIconData(SDL_Window* window, const std::vector<long>& data) {
    Target t = TargetOf(window);
    if (!t.display || data.empty()) return;
    XChangeProperty(t.display, t.window, Intern(t.display, "_NET_WM_ICON"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                    int(data.size()));
    XFlush(t.display);
}

// Opens a connection of its own, because the scale is read before there is a window whose display
// could be borrowed. Without an X server or a usable entry it gives 0, which DesktopScale raises
// to a scale of 1.
double ResourceDpi() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    double dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        std::string_view all(resources);
        // Ends at the first positive value; a line with no number or with 0 leaves dpi at 0 and
        // the search goes on.
        while (!all.empty() && dpi == 0) {
            size_t end = all.find('\n');
            std::string_view line = all.substr(0, end);
            all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
            constexpr std::string_view kName = "Xft.dpi:";
            if (line.substr(0, kName.size()) != kName) continue;
            std::string value(line.substr(kName.size()));
            char* stop = nullptr;
            // strtod skips the blanks after the colon, so "Xft.dpi:" followed by a tab and 192
            // gives 192. An untouched `stop` means there was no number.
            double parsed = std::strtod(value.c_str(), &stop);
            if (stop != value.c_str() && parsed > 0) dpi = parsed;
        }
    }
    XCloseDisplay(display);
    return dpi;
}

// The descriptor belongs to SDL's display: it may be waited on but not closed. Off X11 the result
// is -1, and EventFd asks again at its next call.
int ConnectionFd(SDL_Window* window) {
    Target t = TargetOf(window);
    return t.display ? ConnectionNumber(t.display) : -1;
}

bool EventsQueued(SDL_Window* window) {
    Target t = TargetOf(window);
    // QueuedAfterFlush sends waiting requests and takes in what the connection holds, without
    // blocking. Events already in Xlib's queue no longer make the descriptor readable, so a wait
    // on it alone would sleep past them.
    return t.display && XEventsQueued(t.display, QueuedAfterFlush) > 0;
}

} // namespace platform::backend::x11
