// Window classes: registration, lookup and removal.
#include "wm/state.h"

#include <cstring>

namespace platform::wm {

namespace {

// A class named by atom travels in the name pointer, as resources do.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name) {
    State& state = GetState();
    if (!name) return nullptr;
    // An atom is not a readable address, so this test has to come before Lower() touches the name
    // as a string.
    if (IS_INTRESOURCE(name)) {
        ATOM atom = ATOM(reinterpret_cast<uintptr_t>(name));
        // The map is keyed by lower-cased name, so an atom can only be found by walking the
        // entries.
        for (auto& [key, cls] : state.classes)
            if (cls->atom == atom) return cls;
        return nullptr;
    }
    // Names compare without regard to case because registration stores them under the same Lower()
    // key.
    auto it = state.classes.find(Lower(name));
    return it == state.classes.end() ? nullptr : it->second;
}

} // namespace

// Takes the lock for callers that do not hold it. The shared pointer keeps the class object alive
// for the caller even if the class is unregistered after the lock is released.
std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
    State& state = GetState();
    Lock lock(state.mutex);
    return FindClassLocked(name);
}

} // namespace platform::wm

using namespace platform::wm;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    EnsureClasses(); // a program's class never takes a standard class's name first
    // The order of tests matters: a null or atom name is turned away before its first character is
    // read.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || !wc->lpfnWndProc ||
        IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || wc->cbClsExtra < 0 ||
        wc->cbWndExtra < 0 || wc->cbWndExtra > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& state = GetState();
    // One lock spans the duplicate check and the insertion, so two threads cannot both register
    // the same name.
    Lock lock(state.mutex);
    // "Button" and "BUTTON" give the same key and collide, while cls->name keeps the spelling the
    // program used.
    std::string key = Lower(wc->lpszClassName);
    if (state.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->classExtra = wc->cbClsExtra;
    cls->windowExtra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->iconSmall = wc->hIconSm;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    cls->atom = state.nextAtom++;
    state.classes[key] = cls;
    return cls->atom;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA wc) {
    if (!wc) return FALSE;
    EnsureClasses();
    State& state = GetState();
    Lock lock(state.mutex);
    std::shared_ptr<WindowClass> cls = FindClassLocked(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->cbSize = sizeof(WNDCLASSEXA);
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbClsExtra = cls->classExtra;
    wc->cbWndExtra = cls->windowExtra;
    wc->hInstance = instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    wc->lpszMenuName = nullptr;
    // The caller's own pointer goes back, so a class asked for by atom is also reported by atom
    // and no internal string is exposed.
    wc->lpszClassName = className;
    wc->hIconSm = cls->iconSmall;
    return TRUE;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    State& state = GetState();
    Lock lock(state.mutex);
    std::shared_ptr<WindowClass> cls = FindClassLocked(className);
    if (!cls) return FALSE;
    // A class that windows still use stays registered, as the platform does.
    for (auto& [handle, window] : state.windows)
        if (window->windowClass == cls) return FALSE;
    // The key comes from the class, not from className, which may be an atom.
    state.classes.erase(Lower(cls->name));
    return TRUE;
}
