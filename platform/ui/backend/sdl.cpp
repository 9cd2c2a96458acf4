// The SDL2 backend: one SDL window per top-level window, sized to its client area, showing the
// window's picture; SDL's mouse, keyboard and window events become the window manager's input.
// The window styles reach the desktop's window manager as the hints it reads, and the frame it
// draws is the windows' frame. At a desktop scale of N (GDK_SCALE) the window manager's
// pixels are N x N screen pixels: each window shows its picture N times as large.
#include "backend/backend.h"
#include "backend/icon_sizes.h"
#include "backend/keys.h"
#include "backend/window_hints.h"
#include "backend/x11_desktop.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace platform::backend {

namespace {

UINT VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return UINT('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return UINT('0' + (key - SDLK_0));
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_F4:
        return VK_F4;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

// The desktop's integer scale as GTK programs read it: GDK_SCALE, a whole number from 1 to 8
// (anything else is 1); without it, the X resource Xft.dpi in steps of 96 (192 is 2),
// rounded down. SDL 2 reports no scale of its own on X11, and on Wayland the compositor
// enlarges a window that does not ask for high-DPI pixels.
int DesktopScale() {
    const char* text = std::getenv("GDK_SCALE");
    if (text && *text) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        return (*end == '\0' && value >= 1 && value <= 8) ? int(value) : 1;
    }
    double dpi = x11::ResourceDpi();
    return std::clamp(int(dpi / 96), 1, 8);
}

// `pixels` (width x height, 32-bit) with each pixel made a `scale` x `scale` block.
std::vector<uint32_t> Enlarge(const uint32_t* pixels, int width, int height, int scale) {
    std::vector<uint32_t> out(size_t(width) * size_t(scale) * size_t(height) * size_t(scale));
    size_t outWidth = size_t(width) * size_t(scale);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = out.data() + size_t(y) * size_t(scale) * outWidth;
        const uint32_t* in = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            std::fill_n(row + size_t(x) * size_t(scale), scale, in[x]);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(row + size_t(copy) * outWidth, row, outWidth * sizeof(uint32_t));
    }
    return out;
}

SDL_Surface* SurfaceFromImage(const gdi::Image& image, int scale) {
    std::vector<uint32_t> pixels = Enlarge(image.pixels.data(), image.width, image.height, scale);
    int width = image.width * scale, height = image.height * scale;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    pixels.data() + size_t(y) * size_t(width), size_t(width) * 4);
    SDL_UnlockSurface(s);
    return s;
}

class SdlBackend final : public Backend {
  public:
    bool Start(std::string* error) override {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland) && !std::getenv("SDL_VIDEODRIVER")) {
            *error =
                "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Windows show their pictures through the video driver's own framebuffer: a
        // renderer behind it would make SDL recreate each window (a new X window) on the
        // first paint, under the feet of anything that found it by its caption.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Under X (Xvfb included) the X11 driver; SDL_VIDEODRIVER overrides.
        if (display && *display && !std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            *error = std::string("cannot open a window on the display: ") + SDL_GetError();
            return false;
        }
        // The display's own events tell when the window manager's frame changes.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        scale_ = DesktopScale();
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 24)
            frameMs_ = unsigned(1000 / mode.refresh_rate);
        SDL_StartTextInput();
        return true;
    }

    void Stop() override {
        for (auto& [h, cursor] : cursors_)
            if (cursor) SDL_FreeCursor(cursor);
        cursors_.clear();
        for (auto& [h, entry] : windows_)
            SDL_DestroyWindow(entry.window);
        windows_.clear();
        SDL_Quit();
    }

    SIZE ScreenSize() override {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
            return SIZE{r.w / scale_, r.h / scale_};
        return SIZE{1024, 768};
    }

    void WindowCreated(HWND window) override {
        DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
        DWORD exStyle = DWORD(GetWindowLongA(window, GWL_EXSTYLE));
        HWND owner = GetParent(window);
        bool dialog = wm::IsDialogWindow(window);
        DesktopHints hints = HintsFor(style, exStyle, dialog, owner != nullptr);
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (!hints.decorated) flags |= SDL_WINDOW_BORDERLESS;
        if (hints.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (hints.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        SDL_Window* w =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, flags);
        if (!w) return;
        x11::ApplyHints(w, hints, Find(owner));
        Entry entry;
        entry.window = w;
        entry.minimizable = hints.minimizable;
        windows_[window] = entry;
        handles_[SDL_GetWindowID(w)] = window;
    }

    void WindowDestroyed(HWND window) override {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        handles_.erase(SDL_GetWindowID(it->second.window));
        SDL_DestroyWindow(it->second.window);
        windows_.erase(it);
    }

    bool FrameExtents(HWND window, RECT* frame) override {
        Entry* e = EntryOf(window);
        if (!e) return false;
        x11::Extents extents;
        x11::Frame answer = x11::FrameExtents(e->window, kFrameWaitMs, &extents);
        if (answer == x11::Frame::Unknown) return false;
        e->frame = extents;
        e->frameKnown = true;
        *frame = Logical(extents);
        return true;
    }

    // `client` in the window manager's pixels. SDL places a window by its client area once it
    // knows the frame, and by the frame's corner before; the frame known here makes up the
    // difference, so the client area lands where it is asked to either way.
    void WindowPlaced(HWND window, RECT client) override {
        Entry* e = EntryOf(window);
        if (!e) return;
        SDL_SetWindowSize(e->window, std::max<int>(client.right - client.left, 1) * scale_,
                          std::max<int>(client.bottom - client.top, 1) * scale_);
        int x = client.left * scale_, y = client.top * scale_;
        if (e->frameKnown) {
            int top = 0, left = 0, bottom = 0, right = 0;
            if (SDL_GetWindowBordersSize(e->window, &top, &left, &bottom, &right) != 0)
                top = left = 0;
            x += left - e->frame.left;
            y += top - e->frame.top;
        }
        SDL_SetWindowPosition(e->window, x, y);
    }

    void WindowShown(HWND window, bool shown) override {
        SDL_Window* w = Find(window);
        if (!w) return;
        if (!shown) {
            SDL_HideWindow(w);
            return;
        }
        if (HWND owner = GetParent(window))
            if (SDL_Window* o = Find(owner)) SDL_SetWindowModalFor(w, o);
        // A window that comes while another program has the keyboard leaves it there, and
        // asks for attention instead; the first window of the program takes it.
        if (!shownOnce_ || !x11::FocusElsewhere(Others(window))) {
            shownOnce_ = true;
            if (Entry* e = EntryOf(window)) e->focusGranted = true;
            SDL_ShowWindow(w);
            SDL_RaiseWindow(w);
            return;
        }
        x11::ShowWithoutFocus(w);
        // Without a window manager SDL gives a window the focus as it maps it: it goes back.
        unsigned long focused = x11::FocusedWindow(w);
        SDL_ShowWindow(w);
        x11::GiveFocusBack(w, focused);
        AskAttention(window);
    }

    void WindowCaption(HWND window, const std::string& caption) override {
        if (SDL_Window* w = Find(window)) SDL_SetWindowTitle(w, caption.c_str());
    }

    void WindowIcon(HWND window, HICON icon) override {
        SDL_Window* w = Find(window);
        const gdi::Image* image = gdi::IconImage(icon);
        if (!w || !image || image->width <= 0) return;
        if (SDL_Surface* s = SurfaceFromImage(*image, 1)) {
            SDL_SetWindowIcon(w, s);
            SDL_FreeSurface(s);
        }
        // On X the desktop gets every size it may show, not only the one the window has.
        x11::SetIconData(w, WindowIconData(*image));
    }

    // The active window takes the keyboard too: without a desktop window manager (Xvfb)
    // nobody else would give it.
    void WindowActivated(HWND window) override {
        SDL_Window* w = Find(window);
        if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) return;
        // A window that was shown to take the keyboard may, even before the window manager
        // has given it (the focus is still where it was when the window came).
        Entry* e = EntryOf(window);
        if (!(e && e->focusGranted) && x11::FocusElsewhere(Others(nullptr))) {
            AskAttention(window);
            return;
        }
        SDL_RaiseWindow(w);
        SDL_SetWindowInputFocus(w);
    }

    void WindowMinimized(HWND window) override {
        Entry* e = EntryOf(window);
        if (!e) return;
        e->minimizeAsked = true;
        SDL_MinimizeWindow(e->window);
    }

    void Present(HWND window, const gdi::Surface& surface) override {
        SDL_Window* w = Find(window);
        if (!w || surface.width <= 0 || surface.height <= 0) return;
        SDL_Surface* target = SDL_GetWindowSurface(w);
        if (!target) return;
        std::vector<uint32_t> enlarged;
        const uint32_t* pixels = surface.pixels.data();
        if (scale_ > 1) {
            enlarged = Enlarge(pixels, surface.width, surface.height, scale_);
            pixels = enlarged.data();
        }
        int width = surface.width * scale_, height = surface.height * scale_;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
        if (!source) return;
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(w);
    }

    void SetCursor(HCURSOR cursor) override {
        if (!cursor) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            return;
        }
        auto it = cursors_.find(cursor);
        if (it == cursors_.end()) {
            SDL_Cursor* made = nullptr;
            if (const gdi::Image* image = gdi::IconImage(cursor); image && image->width > 0) {
                if (SDL_Surface* s = SurfaceFromImage(*image, scale_)) {
                    made = SDL_CreateColorCursor(s, image->hotspot.x * scale_,
                                                 image->hotspot.y * scale_);
                    SDL_FreeSurface(s);
                }
            }
            it = cursors_.emplace(cursor, made).first;
        }
        SDL_SetCursor(it->second ? it->second : SDL_GetDefaultCursor());
    }

    // SDL reads the display in SDL_PollEvent; its own queue and Xlib's may hold events that
    // the connection no longer shows.
    int EventFd() override {
        if (eventFd_ < 0 && !windows_.empty())
            eventFd_ = x11::ConnectionFd(windows_.begin()->second.window);
        return eventFd_;
    }

    bool EventsPending() override {
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
        return !windows_.empty() && x11::EventsQueued(windows_.begin()->second.window);
    }

    unsigned FrameIntervalMs() override { return frameMs_; }

    bool Poll() override {
        bool any = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            any = true;
            Handle(e);
        }
        SettleMinimized();
        return any;
    }

    bool Headless() const override { return false; }
    int Scale() const override { return scale_; }

  private:
    // How long a new window waits for the window manager to tell its frame.
    static constexpr int kFrameWaitMs = 250;

    struct Entry {
        SDL_Window* window = nullptr;
        x11::Extents frame; // in screen pixels
        bool frameKnown = false;
        bool minimizable = false;   // its style has a minimize box
        bool minimizeAsked = false; // the program, or its owner, minimized it
        bool minimized = false;     // as the desktop last said
        bool attention = false;     // it asks for the user's attention
        bool focusGranted = false;  // shown to take the keyboard, and not yet lost it
    };

    // Screen pixels to the window manager's, rounded to the nearest.
    RECT Logical(const x11::Extents& e) const {
        auto logical = [&](int v) { return LONG((v + scale_ / 2) / scale_); };
        return RECT{logical(e.left), logical(e.top), logical(e.right), logical(e.bottom)};
    }

    Entry* EntryOf(HWND window) {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : &it->second;
    }

    SDL_Window* Find(HWND window) {
        Entry* e = EntryOf(window);
        return e ? e->window : nullptr;
    }

    HWND HandleOf(Uint32 id) {
        auto it = handles_.find(id);
        return it == handles_.end() ? nullptr : it->second;
    }

    POINT ScreenPoint(HWND window, int x, int y) {
        POINT p{x / scale_, y / scale_};
        ClientToScreen(window, &p);
        return p;
    }

    POINT CursorOnScreen() {
        POINT p{0, 0};
        GetCursorPos(&p);
        return p;
    }

    // A disabled window waits for its modal dialog: that dialog comes forward instead.
    void BringForward(HWND window) {
        if (IsWindowEnabled(window)) {
            SetForegroundWindow(window);
            return;
        }
        if (HWND popup = wm::EnabledPopupOf(window))
            if (SDL_Window* w = Find(popup)) SDL_RaiseWindow(w);
    }

    // Every desktop window of the program but `except`.
    std::vector<SDL_Window*> Others(HWND except) {
        std::vector<SDL_Window*> others;
        for (auto& [handle, entry] : windows_)
            if (handle != except) others.push_back(entry.window);
        return others;
    }

    void AskAttention(HWND window) {
        Entry* e = EntryOf(window);
        if (!e || e->attention) return;
        e->attention = true;
        x11::DemandAttention(e->window, true);
    }

    // The user came to the window: it no longer asks for attention. A focus that went on
    // at once (SDL's own, as a window maps without a window manager) is no such coming.
    void AttentionGiven(HWND window) {
        Entry* e = EntryOf(window);
        if (!e || !e->attention || !(SDL_GetWindowFlags(e->window) & SDL_WINDOW_INPUT_FOCUS))
            return;
        e->attention = false;
        x11::DemandAttention(e->window, false);
    }

    // The top-level window at the end of `window`'s owners.
    HWND OwnerRoot(HWND window) {
        for (int guard = 0; guard < 64; ++guard) {
            HWND owner = GetParent(window);
            if (!owner || !EntryOf(owner)) break;
            window = owner;
        }
        return window;
    }

    // A window minimized takes the windows it owns with it, as on the classic desktop, where
    // they hide with their owner.
    void Minimized(HWND window) {
        Entry* e = EntryOf(window);
        if (!e) return;
        e->minimized = true;
        bool asked = std::exchange(e->minimizeAsked, false);
        if (asked || e->minimizable) {
            for (auto& [handle, entry] : windows_) {
                if (GetParent(handle) != window || entry.minimized ||
                    !(SDL_GetWindowFlags(entry.window) & SDL_WINDOW_SHOWN))
                    continue;
                entry.minimizeAsked = true;
                SDL_MinimizeWindow(entry.window);
            }
            return;
        }
        // A window without a minimize box goes only with its owner, which the desktop may
        // minimize in the same breath: that is settled once the events at hand are read.
        unsettled_.push_back(window);
    }

    // Each window minimized alone, without a minimize box of its own, comes back at once,
    // as it could not be minimized on the classic desktop.
    void SettleMinimized() {
        for (HWND window : std::exchange(unsettled_, {})) {
            Entry* e = EntryOf(window);
            if (!e || !e->minimized) continue;
            HWND root = OwnerRoot(window);
            Entry* owner = root != window ? EntryOf(root) : nullptr;
            if (owner && owner->minimized) continue;
            SDL_RestoreWindow(e->window);
        }
    }

    // A window back from minimized brings the windows it owns back with it.
    void Restored(HWND window) {
        Entry* e = EntryOf(window);
        if (!e || !std::exchange(e->minimized, false)) return;
        for (auto& [handle, entry] : windows_)
            if (GetParent(handle) == window && entry.minimized) SDL_RestoreWindow(entry.window);
    }

    // The window manager's frame came or changed after the window was made.
    void FrameChanged(const SDL_SysWMmsg* message) {
        for (auto& [window, entry] : windows_) {
            x11::Extents extents;
            if (!x11::FrameExtentsChanged(message, entry.window, &extents)) continue;
            if (entry.frameKnown && entry.frame == extents) return;
            entry.frame = extents;
            entry.frameKnown = true;
            wm::SetDesktopFrame(window, Logical(extents), true);
            return;
        }
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_WINDOWEVENT: {
            HWND window = HandleOf(e.window.windowID);
            if (!window) return;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                if (IsWindowEnabled(window))
                    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    BringForward(window);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                wm::MarkDirty(window);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                Minimized(window);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                Restored(window);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                AttentionGiven(window);
                BringForward(window);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (Entry* lost = EntryOf(window)) lost->focusGranted = false;
                break;
            default:
                break;
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            HWND window = HandleOf(e.motion.windowID);
            if (window) wm::InputMouseMove(ScreenPoint(window, e.motion.x, e.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            HWND window = HandleOf(e.button.windowID);
            if (!window) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            UINT message;
            if (e.button.button == SDL_BUTTON_LEFT)
                message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            else
                break;
            wm::InputMouseButton(message, ScreenPoint(window, e.button.x, e.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.y == 0) break;
            int delta =
                (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
            wm::InputWheel(CursorOnScreen(), delta);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            UINT vk = VirtualKey(e.key.keysym.sym);
            if (!vk) break;
            Uint16 mod = e.key.keysym.mod;
            bool shift = mod & KMOD_SHIFT, control = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
            bool down = e.type == SDL_KEYDOWN;
            wm::SetModifierState(shift, control, alt);
            wm::InputKey(vk, down, alt && vk != VK_MENU ? true : vk == VK_MENU && down,
                         down ? ControlCharacter(vk, control) : 0);
            break;
        }
        case SDL_SYSWMEVENT:
            FrameChanged(e.syswm.msg);
            break;
        case SDL_TEXTINPUT:
            for (const char* p = e.text.text; *p; ++p)
                wm::InputChar(BYTE(*p));
            break;
        default:
            break;
        }
    }

    int scale_ = 1;
    bool shownOnce_ = false;
    std::vector<HWND> unsettled_; // minimized alone, to be settled after the events at hand
    int eventFd_ = -1;
    unsigned frameMs_ = 16; // 60 frames a second where the display does not tell
    std::map<HWND, Entry> windows_;
    std::map<Uint32, HWND> handles_;
    std::map<HCURSOR, SDL_Cursor*> cursors_;
};

} // namespace

std::unique_ptr<Backend> MakeSdl() {
    return std::make_unique<SdlBackend>();
}

} // namespace platform::backend
