// The kind, name and states of a window, as a screen reader is told them.
#include "a11y/window_facts.h"

#include "stdctl/message_box.h"
#include "wm/state.h"

#include <algorithm>
#include <cctype>

namespace platform::a11y {

namespace {

using wm::Window;

bool StartsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The low four bits hold one type number, not separate flags, so they are compared as a whole. A
// style ending in 0x9 is a radio button, although its bits include 0x1. Owner-drawn and other
// types not listed count as push buttons.
Kind ButtonKind(DWORD style) {
    switch (style & 0xF) {
    case 0x2: // BS_CHECKBOX
    case 0x3: // BS_AUTOCHECKBOX
    case 0x5: // BS_3STATE
    case 0x6: // BS_AUTO3STATE
        return Kind::CheckBox;
    case 0x4: // BS_RADIOBUTTON
    case 0x9: // BS_AUTORADIOBUTTON
        return Kind::RadioButton;
    case BS_GROUPBOX:
        return Kind::GroupBox;
    default:
        return Kind::PushButton;
    }
}

// A message box is the dialog that holds its text in the static of the box's own number.
bool IsMessageBox(const Window& w) {
    // Only direct children are looked at. The class is checked along with the number, since any
    // dialog may give that number to another kind of control.
    if (!w.isDialog) return false;
    for (HWND child : w.children) {
        const Window* c = wm::FindWindowLocked(child);
        if (c && c->id == stdctl::kMessageBoxTextId && c->windowClass &&
            wm::Lower(c->windowClass->name) == "static")
            return true;
    }
    return false;
}

// Needs the window manager's lock, as the lookups do. The message box test comes before the owner
// test, so a box is an Alert with or without an owner. Class names are lowered first because they
// are compared without regard to case.
Kind KindOfLocked(const Window& w) {
    if (!(w.style & WS_CHILD)) {
        if (IsMessageBox(w)) return Kind::Alert;
        return w.owner ? Kind::Dialog : Kind::Frame;
    }
    std::string cls = wm::Lower(w.windowClass ? w.windowClass->name : "");
    if (cls == "button") return ButtonKind(w.style);
    if (cls == "static") {
        DWORD type = w.style & SS_TYPEMASK;
        return type == 0x3 /* SS_ICON */ || type == SS_BITMAP ? Kind::Image : Kind::Label;
    }
    if (cls == "edit") return Kind::Edit;
    if (cls == "listbox") return Kind::List;
    if (cls == "msctls_progress32") return Kind::ProgressBar;
    if (cls == "scrollbar") return Kind::ScrollBar;
    if (cls == "platform.stdctl.icon") return Kind::Image;
    // A class of the program's own says nothing of what it is; its text does.
    if (LooksLikeAddress(w.text)) return Kind::Link;
    // The address test has to come first, since an address is also a text that isn't empty and
    // would end here as a Label.
    if (!w.text.empty()) return Kind::Label;
    return Kind::Panel;
}

bool ShowsPrefixes(const Window& w, Kind kind) {
    switch (kind) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::GroupBox:
        return true;
    case Kind::Label: {
        std::string cls = wm::Lower(w.windowClass ? w.windowClass->name : "");
        // A label of the program's own class gets false: only a static is known to treat "&" as a
        // marker, and only without SS_NOPREFIX.
        return cls == "static" && !(w.style & SS_NOPREFIX);
    }
    default:
        return false;
    }
}

// An edit or a list box is named by the label just before it, as the dialog lays them out.
// The sibling `step` places from `w` in its parent's order, or null.
const Window* Sibling(const Window& w, int step) {
    const Window* parent = wm::FindWindowLocked(w.parent);
    if (!parent) return nullptr;
    auto& order = parent->children;
    auto at = std::find(order.begin(), order.end(), w.handle);
    if (at == order.end()) return nullptr;
    // Signed on purpose: one step back from the first child gives -1, which the next line refuses,
    // where an unsigned index would wrap round.
    long index = long(at - order.begin()) + step;
    if (index < 0 || size_t(index) >= order.size()) return nullptr;
    return wm::FindWindowLocked(order[size_t(index)]);
}

bool NamedByLabel(Kind kind) {
    return kind == Kind::Edit || kind == Kind::List;
}

// Only the sibling directly before counts, hidden or not. With the children {static "&Name:",
// edit, edit}, the first edit gets the static and the second gets null, because an edit stands
// before it.
const Window* LabelBefore(const Window& w) {
    const Window* before = Sibling(w, -1);
    return before && KindOfLocked(*before) == Kind::Label ? before : nullptr;
}

// A child's rectangle is relative to its parent's client area. With that area's origin at (100,
// 50) on the screen, the child {10, 20, 60, 40} becomes {110, 70, 160, 90}. Top-level rectangles
// are in screen pixels already.
RECT ScreenRectLocked(const Window& w) {
    if (!(w.style & WS_CHILD)) return w.rect;
    const Window* parent = wm::FindWindowLocked(w.parent);
    if (!parent) return w.rect;
    POINT origin = wm::ClientOriginOnScreen(*parent);
    return RECT{w.rect.left + origin.x, w.rect.top + origin.y, w.rect.right + origin.x,
                w.rect.bottom + origin.y};
}

// Tells whether the window is of a sort that takes the focus, not whether it could now: disabled
// and hidden windows are not sorted out. The listed controls count even without WS_TABSTOP.
bool Focusable(const Window& w, Kind kind) {
    switch (kind) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::Edit:
    case Kind::List:
        return true;
    case Kind::Frame:
    case Kind::Dialog:
    case Kind::Alert:
        return false;
    default:
        return (w.style & WS_TABSTOP) != 0;
    }
}

} // namespace

// The facts are gathered in a local and moved out at the end, so `*facts` stays as it was when the
// window isn't found. Everything is read under one hold of the lock, so the fields agree with each
// other.
bool Describe(HWND window, WindowFacts* facts) {
    return wm::WithWindow(window, false, [&](const Window& w) {
        const wm::State& state = wm::GetState(); // its lock is held
        WindowFacts f;
        f.kind = KindOfLocked(w);
        f.text = w.text;
        // Says that "&" is a marker in this text, not that there is one: a button "OK" gets true
        // too.
        f.mnemonic = ShowsPrefixes(w, f.kind);
        switch (f.kind) {
        // Their own text is content, not a name. Without a label just before them the name stays
        // empty.
        case Kind::Edit:
        case Kind::List:
            if (const Window* label = LabelBefore(w)) {
                f.name =
                    ShowsPrefixes(*label, Kind::Label) ? StripMnemonic(label->text) : label->text;
                f.labelledBy = label->handle;
            }
            break;
        case Kind::ProgressBar:
        case Kind::ScrollBar:
        case Kind::Image: // its text names a resource, not what it shows
            break;
        default:
            f.name = f.mnemonic ? StripMnemonic(w.text) : w.text;
            break;
        }
        // The reverse of `labelledBy`, found by the same one-step rule, so the two links always
        // name each other.
        if (f.kind == Kind::Label)
            if (const Window* next = Sibling(w, 1); next && NamedByLabel(KindOfLocked(*next)))
                f.labelFor = next->handle;
        f.parent = w.parent;
        f.owner = w.owner;
        f.children = w.children;
        f.screen = ScreenRectLocked(w);
        f.visible = (w.style & WS_VISIBLE) != 0;
        f.showing = wm::IsVisibleLocked(w);
        f.enabled = !(w.style & WS_DISABLED);
        f.focusable = Focusable(w, f.kind);
        f.focused = state.focus == window;
        f.active = state.active == window;
        // The kind is tested first because the low style bits mean something else in other
        // classes: 0x1 on a static centres its text.
        f.isDefault = f.kind == Kind::PushButton && (w.style & 0xF) == BS_DEFPUSHBUTTON;
        if (f.kind == Kind::Dialog || f.kind == Kind::Alert) {
            const Window* owner = wm::FindWindowLocked(w.owner);
            // The disabled owner is the sign of a running modal loop. A dialog without an owner is
            // therefore never reported as modal.
            f.modal = w.isDialog && owner && (owner->style & WS_DISABLED);
        }
        f.multiLine = f.kind == Kind::Edit && (w.style & 0x4 /* ES_MULTILINE */);
        *facts = std::move(f);
        return true;
    });
}

// The character after a marker is copied without being looked at, so the second "&" of a pair
// can't start a marker of its own: "Save && E&xit" becomes "Save & Exit".
std::string StripMnemonic(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) break;
        out += text[++i];
    }
    return out;
}

bool LooksLikeAddress(std::string_view text) {
    for (std::string_view prefix : {"http://", "https://", "ftp://", "mailto:", "www."})
        if (StartsWith(text, prefix) && text.size() > prefix.size() &&
            text.find_first_of(" \t\r\n") == std::string_view::npos)
            return true;
    return false;
}

} // namespace platform::a11y
