// The SDL2 backend: one SDL window per top-level window, sized to its client area, showing the
// window's picture; SDL's mouse, keyboard and window events become the window manager's input.
#include "backend/backend.h"
#include "backend/keys.h"
#include "wm/internal.h"
#include "wm/state.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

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

SDL_Surface* SurfaceFromImage(const gdi::Image& image) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    image.pixels.data() + size_t(y) * size_t(image.width), size_t(image.width) * 4);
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
        SDL_StartTextInput();
        return true;
    }

    void Stop() override {
        for (auto& [h, cursor] : cursors_)
            if (cursor) SDL_FreeCursor(cursor);
        cursors_.clear();
        for (auto& [h, window] : windows_)
            SDL_DestroyWindow(window);
        windows_.clear();
        SDL_Quit();
    }

    SIZE ScreenSize() override {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return SIZE{r.w, r.h};
        return SIZE{1024, 768};
    }

    void WindowCreated(HWND window) override {
        DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
        DWORD exStyle = DWORD(GetWindowLongA(window, GWL_EXSTYLE));
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
        if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        SDL_Window* w =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, flags);
        if (!w) return;
        windows_[window] = w;
        handles_[SDL_GetWindowID(w)] = window;
    }

    void WindowDestroyed(HWND window) override {
        auto it = windows_.find(window);
        if (it == windows_.end()) return;
        handles_.erase(SDL_GetWindowID(it->second));
        SDL_DestroyWindow(it->second);
        windows_.erase(it);
    }

    void WindowPlaced(HWND window, RECT client) override {
        SDL_Window* w = Find(window);
        if (!w) return;
        SDL_SetWindowSize(w, std::max<int>(client.right - client.left, 1),
                          std::max<int>(client.bottom - client.top, 1));
        SDL_SetWindowPosition(w, client.left, client.top);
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
        SDL_ShowWindow(w);
        SDL_RaiseWindow(w);
    }

    void WindowCaption(HWND window, const std::string& caption) override {
        if (SDL_Window* w = Find(window)) SDL_SetWindowTitle(w, caption.c_str());
    }

    void WindowIcon(HWND window, HICON icon) override {
        SDL_Window* w = Find(window);
        const gdi::Image* image = gdi::IconImage(icon);
        if (!w || !image || image->width <= 0) return;
        if (SDL_Surface* s = SurfaceFromImage(*image)) {
            SDL_SetWindowIcon(w, s);
            SDL_FreeSurface(s);
        }
    }

    // The active window takes the keyboard too: without a desktop window manager (Xvfb)
    // nobody else would give it.
    void WindowActivated(HWND window) override {
        SDL_Window* w = Find(window);
        if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN)) return;
        SDL_RaiseWindow(w);
        SDL_SetWindowInputFocus(w);
    }

    void WindowMinimized(HWND window) override {
        if (SDL_Window* w = Find(window)) SDL_MinimizeWindow(w);
    }

    void Present(HWND window, const gdi::Surface& surface) override {
        SDL_Window* w = Find(window);
        if (!w || surface.width <= 0 || surface.height <= 0) return;
        SDL_Surface* target = SDL_GetWindowSurface(w);
        if (!target) return;
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(surface.pixels.data()), surface.width, surface.height, 32,
            surface.width * 4, SDL_PIXELFORMAT_RGB888);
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
                if (SDL_Surface* s = SurfaceFromImage(*image)) {
                    made = SDL_CreateColorCursor(s, image->hotspot.x, image->hotspot.y);
                    SDL_FreeSurface(s);
                }
            }
            it = cursors_.emplace(cursor, made).first;
        }
        SDL_SetCursor(it->second ? it->second : SDL_GetDefaultCursor());
    }

    bool Poll() override {
        bool any = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            any = true;
            Handle(e);
        }
        return any;
    }

    bool Headless() const override { return false; }

  private:
    SDL_Window* Find(HWND window) {
        auto it = windows_.find(window);
        return it == windows_.end() ? nullptr : it->second;
    }

    HWND HandleOf(Uint32 id) {
        auto it = handles_.find(id);
        return it == handles_.end() ? nullptr : it->second;
    }

    POINT ScreenPoint(HWND window, int x, int y) {
        POINT p{x, y};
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
        wm::State& state = wm::GetState();
        HWND popup = nullptr;
        {
            wm::Lock lock(state.mutex);
            for (auto it = state.topLevels.rbegin(); it != state.topLevels.rend(); ++it) {
                wm::Window* w = wm::FindWindowLocked(*it);
                if (w && w->owner == window && (w->style & WS_VISIBLE) &&
                    !(w->style & WS_DISABLED)) {
                    popup = *it;
                    break;
                }
            }
        }
        if (popup)
            if (SDL_Window* w = Find(popup)) SDL_RaiseWindow(w);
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
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                BringForward(window);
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
        case SDL_TEXTINPUT:
            for (const char* p = e.text.text; *p; ++p)
                wm::InputChar(BYTE(*p));
            break;
        default:
            break;
        }
    }

    std::map<HWND, SDL_Window*> windows_;
    std::map<Uint32, HWND> handles_;
    std::map<HCURSOR, SDL_Cursor*> cursors_;
};

} // namespace

std::unique_ptr<Backend> MakeSdl() {
    return std::make_unique<SdlBackend>();
}

} // namespace platform::backend
