// The component, action, value and link interfaces of the window objects.
#include "a11y/object_parts.h"

#include "backend/backend.h"

#include <algorithm>

namespace platform::a11y {

namespace {

// Answers a screen reader's questions about where a window is, what can be done to it, what value
// it has and where it links. The Init functions fill ATK's interface tables with the functions
// above them, and those read the window afresh through its facts or messages, keeping no copy.
// Actions are posted to the window, not carried out during the call. A link's target is a separate
// object, made on first request and held by its WindowObject; it points back without a reference,
// so DetachLink has to cut that pointer when the link goes.
struct LinkTarget {
    AtkHyperlink parent;
    AtkObject* object; // the link's object, which holds this
};
struct LinkTargetClass {
    AtkHyperlinkClass parent;
};

// ---- AtkComponent: extents in screen pixels, relative to the top-level window, or to
// the parent.

RECT ScreenRect(HWND window) {
    WindowFacts facts;
    return Describe(window, &facts) ? facts.screen : RECT{};
}

// Climbs parent by parent until a window has none or can't be described; a null window comes back
// as null.
HWND TopLevelHolding(HWND window) {
    WindowFacts facts;
    while (Describe(window, &facts) && facts.parent)
        window = facts.parent;
    return window;
}

// Takes the screen rectangle, subtracts the origin asked for, then scales. With a window at 110,
// its top-level at 100 and a scale of 2, x is 20 relative to the window. Screen coordinates keep
// the origin 0,0, and so does a top-level window asked relative to its parent.
void ComponentGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType type) {
    HWND window = AsWindow(component)->window;
    WindowFacts facts;
    RECT r = window && Describe(window, &facts) ? facts.screen : RECT{};
    POINT origin{0, 0};
    if (type == ATK_XY_WINDOW) {
        RECT top = ScreenRect(TopLevelHolding(window));
        origin = POINT{top.left, top.top};
    } else if (type == ATK_XY_PARENT && facts.parent) {
        RECT parent = ScreenRect(facts.parent);
        origin = POINT{parent.left, parent.top};
    }
    // The screen counts the desktop's pixels, the windows the scaled ones.
    backend::Backend* b = backend::Current();
    int scale = b ? b->Scale() : 1;
    if (x) *x = (r.left - origin.x) * scale;
    if (y) *y = (r.top - origin.y) * scale;
    if (width) *width = (r.right - r.left) * scale;
    if (height) *height = (r.bottom - r.top) * scale;
}

// The right and bottom edges are outside: at left 10 and width 5, x from 10 to 14 is inside.
gboolean ComponentContains(AtkComponent* component, gint x, gint y, AtkCoordType type) {
    gint left = 0, top = 0, width = 0, height = 0;
    ComponentGetExtents(component, &left, &top, &width, &height, type);
    return x >= left && y >= top && x < left + width && y < top + height;
}

// A top-level window is brought to the front; a child takes the focus only if it is enabled and
// focusable. The focus is read back because handlers run by SetFocus may have moved it on.
gboolean ComponentGrabFocus(AtkComponent* component) {
    WindowObject* self = AsWindow(component);
    WindowFacts facts;
    if (!Facts(component, &facts) || !facts.enabled) return FALSE;
    if (!facts.parent) return SetForegroundWindow(self->window);
    if (!facts.focusable) return FALSE;
    SetFocus(self->window);
    return GetFocus() == self->window;
}

AtkLayer ComponentGetLayer(AtkComponent* component) {
    WindowFacts facts;
    return Facts(component, &facts) && !facts.parent ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

// ---- AtkAction: "click" does what a click does, once the loop takes it.

gboolean ActionDo(AtkAction* action, gint index) {
    WindowObject* self = AsWindow(action);
    WindowFacts facts;
    // There is one action, at index 0, and a disabled window refuses it.
    if (index != 0 || !Facts(action, &facts) || !facts.enabled) return FALSE;
    if (self->kind == Kind::Link) {
        // The link opens as the button comes up over it.
        RECT r = facts.screen;
        // Mouse messages carry client coordinates, so the centre comes from the size alone: a link
        // 120 by 20 is pressed at 60,10.
        LPARAM centre = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
        PostMessageA(self->window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        return PostMessageA(self->window, WM_LBUTTONUP, 0, centre);
    }
    // True means the message was queued, not that the click has been handled.
    return PostMessageA(self->window, BM_CLICK, 0, 0);
}

gint ActionCount(AtkAction*) {
    return 1;
}

const char* ActionName(AtkAction*, gint index) {
    return index == 0 ? "click" : nullptr;
}

const char* ActionDescription(AtkAction* action, gint index) {
    if (index != 0) return nullptr;
    return AsWindow(action)->kind == Kind::Link ? "Opens the link" : "Clicks the button";
}

// ---- AtkValue: a progress bar's position in its range; the user cannot set it.

struct Range {
    double low = 0, high = 0, position = 0;
};

// Asks the progress bar each time. The ends are put in order, so a range given as 100 to 0 reads
// as 0 to 100; a window that is gone gives zeros.
Range RangeOf(gpointer object) {
    HWND window = AsWindow(object)->window;
    Range r;
    if (!window) return r;
    PBRANGE range{};
    SendMessageA(window, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    r.low = std::min(range.iLow, range.iHigh);
    r.high = std::max(range.iLow, range.iHigh);
    r.position = double(SendMessageA(window, PBM_GETPOS, 0, 0));
    return r;
}

// The GValue must come in zeroed, as g_value_init requires; a null one is skipped.
void SetDouble(GValue* value, double number) {
    if (!value) return;
    g_value_init(value, G_TYPE_DOUBLE);
    g_value_set_double(value, number);
}

void ValueCurrent(AtkValue* value, GValue* out) {
    SetDouble(out, RangeOf(value).position);
}
void ValueMinimum(AtkValue* value, GValue* out) {
    SetDouble(out, RangeOf(value).low);
}
void ValueMaximum(AtkValue* value, GValue* out) {
    SetDouble(out, RangeOf(value).high);
}
void ValueIncrement(AtkValue*, GValue* out) {
    SetDouble(out, 0);
}
void ValueAndText(AtkValue* value, gdouble* current, gchar** text) {
    if (current) *current = RangeOf(value).position;
    if (text) *text = nullptr;
}
// The new range belongs to the caller.
AtkRange* ValueRange(AtkValue* value) {
    Range r = RangeOf(value);
    return atk_range_new(r.low, r.high, nullptr);
}
gdouble ValueStep(AtkValue*) {
    return 0;
}

// ---- AtkHyperlinkImpl: a link's address is its text.

gchar* TargetUri(AtkHyperlink* link, gint index) {
    // The copy is the caller's to free; a detached link has no address.
    auto* self = reinterpret_cast<LinkTarget*>(link);
    if (index != 0 || !self->object) return nullptr;
    return g_strdup(TextNow(self->object).c_str());
}

AtkObject* TargetObject(AtkHyperlink* link, gint index) {
    auto* self = reinterpret_cast<LinkTarget*>(link);
    return index == 0 ? self->object : nullptr;
}

gint TargetStart(AtkHyperlink*) {
    return 0;
}

// The link covers its whole text, so the end is its length in characters, not bytes.
gint TargetEnd(AtkHyperlink* link) {
    auto* self = reinterpret_cast<LinkTarget*>(link);
    return self->object ? gint(CharCount(TextNow(self->object))) : 0;
}

gboolean TargetValid(AtkHyperlink* link) {
    return reinterpret_cast<LinkTarget*>(link)->object != nullptr;
}

gint TargetAnchors(AtkHyperlink*) {
    return 1;
}

void TargetClassInit(gpointer klass, gpointer) {
    auto* link = ATK_HYPERLINK_CLASS(klass);
    link->get_uri = TargetUri;
    link->get_object = TargetObject;
    link->get_start_index = TargetStart;
    link->get_end_index = TargetEnd;
    link->is_valid = TargetValid;
    link->get_n_anchors = TargetAnchors;
}

// A type name can be registered only once, so the static keeps the result for later calls.
GType TargetType() {
    static GType type = g_type_register_static_simple(ATK_TYPE_HYPERLINK, "PlatformLinkTarget",
                                                      sizeof(LinkTargetClass), TargetClassInit,
                                                      sizeof(LinkTarget), nullptr, GTypeFlags(0));
    return type;
}

AtkHyperlink* LinkGetHyperlink(AtkHyperlinkImpl* impl) {
    WindowObject* self = AsWindow(impl);
    if (!self->link) {
        auto* target = static_cast<LinkTarget*>(g_object_new(TargetType(), nullptr));
        // Borrowed on purpose: the link object owns the target, and a reference back would keep
        // both alive for ever.
        target->object = ATK_OBJECT(self);
        self->link = ATK_HYPERLINK(target);
    }
    // One reference stays in self->link and the caller gets another.
    return ATK_HYPERLINK(g_object_ref(self->link));
}

} // namespace

void ComponentInit(gpointer iface, gpointer) {
    auto* component = static_cast<AtkComponentIface*>(iface);
    component->get_extents = ComponentGetExtents;
    component->contains = ComponentContains;
    component->grab_focus = ComponentGrabFocus;
    component->get_layer = ComponentGetLayer;
}

void ActionInit(gpointer iface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(iface);
    action->do_action = ActionDo;
    action->get_n_actions = ActionCount;
    action->get_name = ActionName;
    action->get_description = ActionDescription;
}

// Fills both the older GValue calls and the newer range calls, which all read through RangeOf or
// give a step of 0.
void ValueInit(gpointer iface, gpointer) {
    auto* value = static_cast<AtkValueIface*>(iface);
    value->get_current_value = ValueCurrent;
    value->get_maximum_value = ValueMaximum;
    value->get_minimum_value = ValueMinimum;
    value->get_minimum_increment = ValueIncrement;
    value->get_value_and_text = ValueAndText;
    value->get_range = ValueRange;
    value->get_increment = ValueStep;
}

void LinkInit(gpointer iface, gpointer) {
    static_cast<AtkHyperlinkImplIface*>(iface)->get_hyperlink = LinkGetHyperlink;
}

// A client may still hold the target after its link is gone; from here on it reports itself
// invalid and gives no address.
void DetachLink(AtkHyperlink* link) {
    reinterpret_cast<LinkTarget*>(link)->object = nullptr;
}

} // namespace platform::a11y
