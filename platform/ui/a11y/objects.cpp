// The accessible objects over the windows: roles, names, states, the tree, and the
// component, action, text, editable text, value, selection, window and link interfaces.
// Each call reads the window as it is now; nothing is cached but the objects themselves.
#include "a11y/objects.h"

#include "backend/backend.h"

#include <algorithm>
#include <map>
#include <memory>

namespace platform::a11y {

namespace {

// Interfaces an object type carries beside the component interface.
enum Interface : unsigned {
    kAction = 1,
    kText = 2,
    kEditable = 4,
    kValue = 8,
    kSelection = 16,
    kWindow = 32,
    kLink = 64,
};

struct WindowObject {
    AtkObject parent;
    HWND window;
    Kind kind;
    bool mnemonic;                  // its text carries an access key marker
    char* name;                     // the last name handed out
    std::vector<AtkObject*>* items; // a list's item objects, by index
    AtkHyperlink* link;             // a link's target object
};
struct WindowObjectClass {
    AtkObjectClass parent;
};

struct ItemObject {
    AtkObject parent;
    HWND list;
    int index;
    char* name;
};
struct ItemObjectClass {
    AtkObjectClass parent;
};

struct RootObject {
    AtkObject parent;
};
struct RootObjectClass {
    AtkObjectClass parent;
};

struct LinkTarget {
    AtkHyperlink parent;
    AtkObject* object; // the link's object, which holds this
};
struct LinkTargetClass {
    AtkHyperlinkClass parent;
};

gpointer g_windowParent = nullptr; // the parent classes, for finalize
gpointer g_itemParent = nullptr;
gpointer g_linkParent = nullptr;

std::map<HWND, AtkObject*>& Objects() {
    static auto* objects = new std::map<HWND, AtkObject*>;
    return *objects;
}

WindowObject* AsWindow(gpointer object) {
    return reinterpret_cast<WindowObject*>(object);
}

// Hands out a string the object keeps until the next one.
const char* Keep(char** slot, const std::string& text) {
    g_free(*slot);
    *slot = g_utf8_make_valid(text.c_str(), gssize(text.size()));
    return *slot;
}

bool Facts(gpointer object, WindowFacts* facts) {
    WindowObject* self = AsWindow(object);
    return self->window && Describe(self->window, facts);
}

AtkRole RoleOf(Kind kind, bool multiLine) {
    switch (kind) {
    case Kind::Frame:
        return ATK_ROLE_FRAME;
    case Kind::Dialog:
        return ATK_ROLE_DIALOG;
    case Kind::Alert:
        return ATK_ROLE_ALERT;
    case Kind::PushButton:
        return ATK_ROLE_PUSH_BUTTON;
    case Kind::CheckBox:
        return ATK_ROLE_CHECK_BOX;
    case Kind::RadioButton:
        return ATK_ROLE_RADIO_BUTTON;
    case Kind::GroupBox:
        return ATK_ROLE_PANEL;
    case Kind::Label:
        return ATK_ROLE_LABEL;
    case Kind::Image:
        return ATK_ROLE_ICON;
    case Kind::Edit:
        return multiLine ? ATK_ROLE_TEXT : ATK_ROLE_ENTRY;
    case Kind::List:
        return ATK_ROLE_LIST;
    case Kind::ProgressBar:
        return ATK_ROLE_PROGRESS_BAR;
    case Kind::ScrollBar:
        return ATK_ROLE_SCROLL_BAR;
    case Kind::Link:
        return ATK_ROLE_LINK;
    case Kind::Panel:
        return ATK_ROLE_PANEL;
    }
    return ATK_ROLE_UNKNOWN;
}

unsigned InterfacesOf(Kind kind) {
    switch (kind) {
    case Kind::Frame:
    case Kind::Dialog:
    case Kind::Alert:
        return kWindow;
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
        return kAction;
    case Kind::Link:
        return kAction | kLink;
    case Kind::Label:
        return kText;
    case Kind::Edit:
        return kText | kEditable;
    case Kind::ProgressBar:
        return kValue;
    case Kind::List:
        return kSelection;
    default:
        return 0;
    }
}

// ---- UTF-8 offsets: the interfaces count characters, the windows bytes.

long CharCount(const std::string& text) {
    return g_utf8_strlen(text.c_str(), gssize(text.size()));
}
size_t ByteAt(const std::string& text, long chars) {
    long count = CharCount(text);
    if (chars < 0 || chars > count) chars = count;
    return size_t(g_utf8_offset_to_pointer(text.c_str(), chars) - text.c_str());
}
long CharAt(const std::string& text, size_t bytes) {
    bytes = std::min(bytes, text.size());
    return g_utf8_pointer_to_offset(text.c_str(), text.c_str() + bytes);
}
char* Slice(const std::string& text, long start, long end) {
    long count = CharCount(text);
    if (end < 0 || end > count) end = count;
    start = std::clamp(start, 0L, end);
    size_t from = ByteAt(text, start), to = ByteAt(text, end);
    return g_utf8_make_valid(text.c_str() + from, gssize(to - from));
}

// The text a window's text interface shows now (valid UTF-8).
std::string TextNow(gpointer object) {
    WindowFacts facts;
    if (!Facts(object, &facts)) return {};
    char* valid = g_utf8_make_valid(facts.text.c_str(), gssize(facts.text.size()));
    std::string text = ShownText(ATK_OBJECT(object), valid);
    g_free(valid);
    return text;
}

// ---- AtkObject

const char* WindowGetName(AtkObject* object) {
    WindowFacts facts;
    if (!Facts(object, &facts)) return "";
    return Keep(&AsWindow(object)->name, facts.name);
}

AtkRole WindowGetRole(AtkObject* object) {
    WindowObject* self = AsWindow(object);
    WindowFacts facts;
    bool multiLine = Facts(object, &facts) && facts.multiLine;
    return RoleOf(self->kind, multiLine);
}

AtkObject* WindowGetParent(AtkObject* object) {
    WindowFacts facts;
    if (!Facts(object, &facts)) return nullptr;
    return facts.parent ? ObjectFor(facts.parent) : Root();
}

int ListCount(HWND list) {
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    return count < 0 ? 0 : int(count);
}

gint WindowGetChildCount(AtkObject* object) {
    WindowObject* self = AsWindow(object);
    if (self->kind == Kind::List) return self->window ? ListCount(self->window) : 0;
    WindowFacts facts;
    return Facts(object, &facts) ? gint(facts.children.size()) : 0;
}

AtkObject* ItemObjectFor(WindowObject* list, int index);

AtkObject* WindowRefChild(AtkObject* object, gint index) {
    WindowObject* self = AsWindow(object);
    AtkObject* child = nullptr;
    if (self->kind == Kind::List) {
        if (self->window && index >= 0 && index < ListCount(self->window))
            child = ItemObjectFor(self, index);
    } else if (WindowFacts facts;
               Facts(object, &facts) && index >= 0 && size_t(index) < facts.children.size()) {
        child = ObjectFor(facts.children[size_t(index)]);
    }
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint WindowGetIndexInParent(AtkObject* object) {
    WindowObject* self = AsWindow(object);
    WindowFacts facts;
    if (!Facts(object, &facts)) return -1;
    if (!facts.parent) return ShownIndex(self->window);
    WindowFacts parent;
    if (!Describe(facts.parent, &parent)) return -1;
    auto it = std::find(parent.children.begin(), parent.children.end(), self->window);
    return it == parent.children.end() ? -1 : gint(it - parent.children.begin());
}

AtkStateSet* WindowRefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    WindowObject* self = AsWindow(object);
    WindowFacts facts;
    if (!Facts(object, &facts)) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    auto add = [set](bool on, AtkStateType state) {
        if (on) atk_state_set_add_state(set, state);
    };
    add(facts.enabled, ATK_STATE_ENABLED);
    add(facts.enabled, ATK_STATE_SENSITIVE);
    add(facts.visible, ATK_STATE_VISIBLE);
    add(facts.showing, ATK_STATE_SHOWING);
    add(facts.focusable, ATK_STATE_FOCUSABLE);
    add(facts.focused, ATK_STATE_FOCUSED);
    add(facts.active, ATK_STATE_ACTIVE);
    add(facts.isDefault, ATK_STATE_DEFAULT);
    add(facts.modal, ATK_STATE_MODAL);
    if (self->kind == Kind::Edit) {
        add(true, ATK_STATE_EDITABLE);
        add(true, facts.multiLine ? ATK_STATE_MULTI_LINE : ATK_STATE_SINGLE_LINE);
    }
    if (self->kind == Kind::Label) add(true, ATK_STATE_MULTI_LINE);
    if (self->kind == Kind::List) add(true, ATK_STATE_MANAGES_DESCENDANTS);
    if (self->kind == Kind::Link) add(true, ATK_STATE_FOCUSABLE);
    return set;
}

void WindowFinalize(GObject* object) {
    WindowObject* self = AsWindow(object);
    g_free(self->name);
    if (self->items) {
        for (AtkObject* item : *self->items)
            if (item) g_object_unref(item);
        delete self->items;
    }
    if (self->link) g_object_unref(self->link);
    G_OBJECT_CLASS(g_windowParent)->finalize(object);
}

void WindowClassInit(gpointer klass, gpointer) {
    g_windowParent = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->finalize = WindowFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = WindowGetName;
    atk->get_role = WindowGetRole;
    atk->get_parent = WindowGetParent;
    atk->get_n_children = WindowGetChildCount;
    atk->ref_child = WindowRefChild;
    atk->get_index_in_parent = WindowGetIndexInParent;
    atk->ref_state_set = WindowRefStateSet;
}

// ---- AtkComponent: extents in screen pixels, relative to the top-level window, or to
// the parent.

RECT ScreenRect(HWND window) {
    WindowFacts facts;
    return Describe(window, &facts) ? facts.screen : RECT{};
}

HWND TopLevelHolding(HWND window) {
    WindowFacts facts;
    while (Describe(window, &facts) && facts.parent)
        window = facts.parent;
    return window;
}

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

gboolean ComponentContains(AtkComponent* component, gint x, gint y, AtkCoordType type) {
    gint left = 0, top = 0, width = 0, height = 0;
    ComponentGetExtents(component, &left, &top, &width, &height, type);
    return x >= left && y >= top && x < left + width && y < top + height;
}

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

void ComponentInit(gpointer iface, gpointer) {
    auto* component = static_cast<AtkComponentIface*>(iface);
    component->get_extents = ComponentGetExtents;
    component->contains = ComponentContains;
    component->grab_focus = ComponentGrabFocus;
    component->get_layer = ComponentGetLayer;
}

// ---- AtkAction: "click" does what a click does, once the loop takes it.

gboolean ActionDo(AtkAction* action, gint index) {
    WindowObject* self = AsWindow(action);
    WindowFacts facts;
    if (index != 0 || !Facts(action, &facts) || !facts.enabled) return FALSE;
    if (self->kind == Kind::Link) {
        // The link opens as the button comes up over it.
        RECT r = facts.screen;
        LPARAM centre = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
        PostMessageA(self->window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        return PostMessageA(self->window, WM_LBUTTONUP, 0, centre);
    }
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

void ActionInit(gpointer iface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(iface);
    action->do_action = ActionDo;
    action->get_n_actions = ActionCount;
    action->get_name = ActionName;
    action->get_description = ActionDescription;
}

// ---- AtkText: the window's text; an edit's caret and selection.

bool IsEdit(gpointer object) {
    return AsWindow(object)->kind == Kind::Edit;
}

// An edit's selection in characters: (anchor side, caret side) in text order.
std::pair<long, long> EditSelection(gpointer object, const std::string& text) {
    DWORD start = 0, end = 0;
    SendMessageA(AsWindow(object)->window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {CharAt(text, start), CharAt(text, end)};
}

char* TextGet(AtkText* text, gint start, gint end) {
    return Slice(TextNow(text), start, end);
}

gint TextCount(AtkText* text) {
    return gint(CharCount(TextNow(text)));
}

gint TextCaret(AtkText* text) {
    if (!IsEdit(text)) return 0;
    std::string now = TextNow(text);
    return gint(EditSelection(text, now).second);
}

gboolean TextSetCaret(AtkText* text, gint offset) {
    if (!IsEdit(text)) return FALSE;
    std::string now = TextNow(text);
    auto at = WPARAM(ByteAt(now, offset));
    SendMessageA(AsWindow(text)->window, EM_SETSEL, at, LPARAM(at));
    return TRUE;
}

gunichar TextCharAt(AtkText* text, gint offset) {
    std::string now = TextNow(text);
    if (offset < 0 || offset >= CharCount(now)) return 0;
    return g_utf8_get_char(now.c_str() + ByteAt(now, offset));
}

// The piece of `text` around `offset` at a granularity: a character, a word (with the
// blanks after it), or a line (with its line end); sentences and paragraphs go by lines.
char* Piece(const std::string& text, long offset, AtkTextGranularity granularity, gint* start,
            gint* end) {
    long count = CharCount(text);
    offset = std::clamp(offset, 0L, count);
    long from = offset, to = std::min(offset + 1, count);
    auto charAt = [&](long i) { return g_utf8_get_char(text.c_str() + ByteAt(text, i)); };
    if (granularity == ATK_TEXT_GRANULARITY_WORD) {
        while (from > 0 && !g_unichar_isspace(charAt(from - 1)))
            --from;
        while (to < count && !g_unichar_isspace(charAt(to)))
            ++to;
        while (to < count && g_unichar_isspace(charAt(to)) && charAt(to) != '\n')
            ++to;
    } else if (granularity != ATK_TEXT_GRANULARITY_CHAR) {
        while (from > 0 && charAt(from - 1) != '\n')
            --from;
        to = offset;
        while (to < count && charAt(to) != '\n')
            ++to;
        if (to < count) ++to;
    }
    if (start) *start = gint(from);
    if (end) *end = gint(to);
    return Slice(text, from, to);
}

char* TextStringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                   gint* end) {
    return Piece(TextNow(text), offset, granularity, start, end);
}

char* TextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
    if (boundary == ATK_TEXT_BOUNDARY_CHAR) granularity = ATK_TEXT_GRANULARITY_CHAR;
    if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END)
        granularity = ATK_TEXT_GRANULARITY_WORD;
    return Piece(TextNow(text), offset, granularity, start, end);
}

gint TextSelectionCount(AtkText* text) {
    if (!IsEdit(text)) return 0;
    auto [from, to] = EditSelection(text, TextNow(text));
    return from != to ? 1 : 0;
}

char* TextSelection(AtkText* text, gint index, gint* start, gint* end) {
    if (!IsEdit(text) || index != 0) return nullptr;
    std::string now = TextNow(text);
    auto [from, to] = EditSelection(text, now);
    if (from == to) return nullptr;
    if (start) *start = gint(std::min(from, to));
    if (end) *end = gint(std::max(from, to));
    return Slice(now, std::min(from, to), std::max(from, to));
}

gboolean TextSetSelection(AtkText* text, gint index, gint start, gint end) {
    if (!IsEdit(text) || index != 0) return FALSE;
    std::string now = TextNow(text);
    SendMessageA(AsWindow(text)->window, EM_SETSEL, WPARAM(ByteAt(now, start)),
                 LPARAM(ByteAt(now, end)));
    return TRUE;
}

gboolean TextAddSelection(AtkText* text, gint start, gint end) {
    return TextSetSelection(text, 0, start, end);
}

gboolean TextRemoveSelection(AtkText* text, gint index) {
    if (!IsEdit(text) || index != 0) return FALSE;
    gint caret = TextCaret(text);
    return TextSetCaret(text, caret);
}

void TextInit(gpointer iface, gpointer) {
    auto* text = static_cast<AtkTextIface*>(iface);
    text->get_text = TextGet;
    text->get_character_count = TextCount;
    text->get_caret_offset = TextCaret;
    text->set_caret_offset = TextSetCaret;
    text->get_character_at_offset = TextCharAt;
    text->get_string_at_offset = TextStringAt;
    text->get_text_at_offset = TextAtOffset;
    text->get_n_selections = TextSelectionCount;
    text->get_selection = TextSelection;
    text->set_selection = TextSetSelection;
    text->add_selection = TextAddSelection;
    text->remove_selection = TextRemoveSelection;
}

// ---- AtkEditableText: the new text goes in as the program's own SetWindowText would put
// it, with the caret after the change.

void PutText(gpointer object, const std::string& text, long caretChars) {
    HWND window = AsWindow(object)->window;
    WindowFacts facts;
    if (!window || !Describe(window, &facts) || !facts.enabled) return;
    SetWindowTextA(window, text.c_str());
    auto at = WPARAM(ByteAt(text, caretChars));
    SendMessageA(window, EM_SETSEL, at, LPARAM(at));
}

void EditableSetContents(AtkEditableText* text, const gchar* contents) {
    std::string value = contents ? contents : "";
    PutText(text, value, CharCount(value));
}

void EditableInsert(AtkEditableText* text, const gchar* piece, gint length, gint* position) {
    if (!piece || !position) return;
    std::string now = TextNow(text);
    std::string add = length < 0 ? std::string(piece) : std::string(piece, size_t(length));
    size_t at = ByteAt(now, *position);
    now.insert(at, add);
    *position = gint(CharAt(now, at + add.size()));
    PutText(text, now, *position);
}

void EditableDelete(AtkEditableText* text, gint start, gint end) {
    std::string now = TextNow(text);
    size_t from = ByteAt(now, start), to = ByteAt(now, end < 0 ? CharCount(now) : end);
    if (to <= from) return;
    now.erase(from, to - from);
    PutText(text, now, CharAt(now, from));
}

void EditableInit(gpointer iface, gpointer) {
    auto* editable = static_cast<AtkEditableTextIface*>(iface);
    editable->set_text_contents = EditableSetContents;
    editable->insert_text = EditableInsert;
    editable->delete_text = EditableDelete;
}

// ---- AtkValue: a progress bar's position in its range; the user cannot set it.

struct Range {
    double low = 0, high = 0, position = 0;
};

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
AtkRange* ValueRange(AtkValue* value) {
    Range r = RangeOf(value);
    return atk_range_new(r.low, r.high, nullptr);
}
gdouble ValueStep(AtkValue*) {
    return 0;
}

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

// ---- AtkSelection: a list box's one selected item. Choosing one tells the dialog, as a
// click on it does.

int Selected(HWND list) {
    return list ? int(SendMessageA(list, LB_GETCURSEL, 0, 0)) : -1;
}

gboolean SelectionAdd(AtkSelection* selection, gint index) {
    HWND list = AsWindow(selection)->window;
    if (!list || index < 0 || index >= ListCount(list)) return FALSE;
    SendMessageA(list, LB_SETCURSEL, WPARAM(index), 0);
    // Posted: what the dialog does about it (a box, even) runs in its own loop, not in the
    // middle of a call on the bus.
    if (HWND parent = GetParent(list))
        PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    return TRUE;
}

gboolean SelectionClear(AtkSelection* selection) {
    HWND list = AsWindow(selection)->window;
    if (!list) return FALSE;
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    return TRUE;
}

AtkObject* SelectionRef(AtkSelection* selection, gint index) {
    WindowObject* self = AsWindow(selection);
    int selected = Selected(self->window);
    if (index != 0 || selected < 0) return nullptr;
    return ATK_OBJECT(g_object_ref(ItemObjectFor(self, selected)));
}

gint SelectionCount(AtkSelection* selection) {
    return Selected(AsWindow(selection)->window) >= 0 ? 1 : 0;
}

gboolean SelectionIsSelected(AtkSelection* selection, gint index) {
    return index >= 0 && Selected(AsWindow(selection)->window) == index;
}

gboolean SelectionRemove(AtkSelection* selection, gint index) {
    return index == 0 && SelectionClear(selection);
}

void SelectionInit(gpointer iface, gpointer) {
    auto* selection = static_cast<AtkSelectionIface*>(iface);
    selection->add_selection = SelectionAdd;
    selection->clear_selection = SelectionClear;
    selection->ref_selection = SelectionRef;
    selection->get_selection_count = SelectionCount;
    selection->is_child_selected = SelectionIsSelected;
    selection->remove_selection = SelectionRemove;
}

// ---- List items.

ItemObject* AsItem(gpointer object) {
    return reinterpret_cast<ItemObject*>(object);
}

bool ItemLive(ItemObject* self) {
    return self->list && self->index < ListCount(self->list);
}

const char* ItemGetName(AtkObject* object) {
    ItemObject* self = AsItem(object);
    std::string text;
    if (ItemLive(self)) {
        LRESULT length = SendMessageA(self->list, LB_GETTEXTLEN, WPARAM(self->index), 0);
        if (length > 0) {
            text.resize(size_t(length) + 1);
            LRESULT got = SendMessageA(self->list, LB_GETTEXT, WPARAM(self->index),
                                       reinterpret_cast<LPARAM>(text.data()));
            text.resize(got > 0 ? size_t(got) : 0);
        }
    }
    return Keep(&self->name, text);
}

AtkRole ItemGetRole(AtkObject*) {
    return ATK_ROLE_LIST_ITEM;
}

AtkObject* ItemGetParent(AtkObject* object) {
    return AsItem(object)->list ? ExistingObject(AsItem(object)->list) : nullptr;
}

gint ItemGetIndex(AtkObject* object) {
    return ItemLive(AsItem(object)) ? AsItem(object)->index : -1;
}

AtkStateSet* ItemRefStateSet(AtkObject* object) {
    ItemObject* self = AsItem(object);
    AtkStateSet* set = atk_state_set_new();
    WindowFacts facts;
    if (!ItemLive(self) || !Describe(self->list, &facts)) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    atk_state_set_add_state(set, ATK_STATE_SELECTABLE);
    atk_state_set_add_state(set, ATK_STATE_VISIBLE);
    if (facts.showing) atk_state_set_add_state(set, ATK_STATE_SHOWING);
    if (facts.enabled) {
        atk_state_set_add_state(set, ATK_STATE_ENABLED);
        atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    }
    if (Selected(self->list) == self->index) {
        atk_state_set_add_state(set, ATK_STATE_SELECTED);
        if (facts.focused) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    return set;
}

void ItemFinalize(GObject* object) {
    g_free(AsItem(object)->name);
    G_OBJECT_CLASS(g_itemParent)->finalize(object);
}

void ItemClassInit(gpointer klass, gpointer) {
    g_itemParent = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->finalize = ItemFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = ItemGetName;
    atk->get_role = ItemGetRole;
    atk->get_parent = ItemGetParent;
    atk->get_index_in_parent = ItemGetIndex;
    atk->ref_state_set = ItemRefStateSet;
}

GType ItemType() {
    static GType type = g_type_register_static_simple(ATK_TYPE_OBJECT, "PlatformListItemAccessible",
                                                      sizeof(ItemObjectClass), ItemClassInit,
                                                      sizeof(ItemObject), nullptr, GTypeFlags(0));
    return type;
}

AtkObject* ItemObjectFor(WindowObject* list, int index) {
    if (!list->items) list->items = new std::vector<AtkObject*>;
    auto& items = *list->items;
    if (items.size() <= size_t(index)) items.resize(size_t(index) + 1, nullptr);
    if (!items[size_t(index)]) {
        auto* item = static_cast<ItemObject*>(g_object_new(ItemType(), nullptr));
        item->list = list->window;
        item->index = index;
        atk_object_initialize(ATK_OBJECT(item), nullptr);
        items[size_t(index)] = ATK_OBJECT(item);
    }
    return items[size_t(index)];
}

// ---- AtkHyperlinkImpl: a link's address is its text.

gchar* TargetUri(AtkHyperlink* link, gint index) {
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
    g_linkParent = g_type_class_peek_parent(klass);
    auto* link = ATK_HYPERLINK_CLASS(klass);
    link->get_uri = TargetUri;
    link->get_object = TargetObject;
    link->get_start_index = TargetStart;
    link->get_end_index = TargetEnd;
    link->is_valid = TargetValid;
    link->get_n_anchors = TargetAnchors;
}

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
        target->object = ATK_OBJECT(self);
        self->link = ATK_HYPERLINK(target);
    }
    return ATK_HYPERLINK(g_object_ref(self->link));
}

void LinkInit(gpointer iface, gpointer) {
    static_cast<AtkHyperlinkImplIface*>(iface)->get_hyperlink = LinkGetHyperlink;
}

// AtkWindow: only its signals (activate, create, destroy, ...), which the bridge forwards.
void WindowInterfaceInit(gpointer, gpointer) {}

// ---- The types: one base, and one subtype for each set of interfaces in use.

GType BaseType() {
    static GType type = [] {
        GType t = g_type_register_static_simple(ATK_TYPE_OBJECT, "PlatformWindowAccessible",
                                                sizeof(WindowObjectClass), WindowClassInit,
                                                sizeof(WindowObject), nullptr, GTypeFlags(0));
        static const GInterfaceInfo component{ComponentInit, nullptr, nullptr};
        g_type_add_interface_static(t, ATK_TYPE_COMPONENT, &component);
        return t;
    }();
    return type;
}

GType TypeWith(unsigned interfaces) {
    static std::map<unsigned, GType> types;
    if (interfaces == 0) return BaseType();
    auto it = types.find(interfaces);
    if (it != types.end()) return it->second;
    std::string name = "PlatformWindowAccessible" + std::to_string(interfaces);
    GType type =
        g_type_register_static_simple(BaseType(), name.c_str(), sizeof(WindowObjectClass), nullptr,
                                      sizeof(WindowObject), nullptr, GTypeFlags(0));
    static const GInterfaceInfo action{ActionInit, nullptr, nullptr};
    static const GInterfaceInfo text{TextInit, nullptr, nullptr};
    static const GInterfaceInfo editable{EditableInit, nullptr, nullptr};
    static const GInterfaceInfo value{ValueInit, nullptr, nullptr};
    static const GInterfaceInfo selection{SelectionInit, nullptr, nullptr};
    static const GInterfaceInfo window{WindowInterfaceInit, nullptr, nullptr};
    static const GInterfaceInfo link{LinkInit, nullptr, nullptr};
    if (interfaces & kAction) g_type_add_interface_static(type, ATK_TYPE_ACTION, &action);
    if (interfaces & kText) g_type_add_interface_static(type, ATK_TYPE_TEXT, &text);
    if (interfaces & kEditable)
        g_type_add_interface_static(type, ATK_TYPE_EDITABLE_TEXT, &editable);
    if (interfaces & kValue) g_type_add_interface_static(type, ATK_TYPE_VALUE, &value);
    if (interfaces & kSelection) g_type_add_interface_static(type, ATK_TYPE_SELECTION, &selection);
    if (interfaces & kWindow) g_type_add_interface_static(type, ATK_TYPE_WINDOW, &window);
    if (interfaces & kLink) g_type_add_interface_static(type, ATK_TYPE_HYPERLINK_IMPL, &link);
    types[interfaces] = type;
    return type;
}

// ---- The application.

const char* RootGetName(AtkObject*) {
    return g_get_prgname() ? g_get_prgname() : "";
}

AtkRole RootGetRole(AtkObject*) {
    return ATK_ROLE_APPLICATION;
}

gint RootGetChildCount(AtkObject*) {
    return gint(ShownTopLevels().size());
}

AtkObject* RootRefChild(AtkObject*, gint index) {
    auto& shown = ShownTopLevels();
    if (index < 0 || size_t(index) >= shown.size()) return nullptr;
    AtkObject* child = ObjectFor(shown[size_t(index)]);
    return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

AtkObject* RootGetParent(AtkObject*) {
    return nullptr;
}

gint RootGetIndex(AtkObject*) {
    return -1;
}

void RootClassInit(gpointer klass, gpointer) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = RootGetName;
    atk->get_role = RootGetRole;
    atk->get_n_children = RootGetChildCount;
    atk->ref_child = RootRefChild;
    atk->get_parent = RootGetParent;
    atk->get_index_in_parent = RootGetIndex;
}

AtkObject*& RootSlot() {
    static AtkObject* root = nullptr;
    return root;
}

} // namespace

AtkObject* Root() {
    AtkObject*& root = RootSlot();
    if (!root) {
        static GType type = g_type_register_static_simple(
            ATK_TYPE_OBJECT, "PlatformApplicationAccessible", sizeof(RootObjectClass),
            RootClassInit, sizeof(RootObject), nullptr, GTypeFlags(0));
        root = ATK_OBJECT(g_object_new(type, nullptr));
        atk_object_initialize(root, nullptr);
    }
    return root;
}

std::vector<HWND>& ShownTopLevels() {
    static auto* shown = new std::vector<HWND>;
    return *shown;
}

int ShownIndex(HWND window) {
    auto& shown = ShownTopLevels();
    auto it = std::find(shown.begin(), shown.end(), window);
    return it == shown.end() ? -1 : int(it - shown.begin());
}

AtkObject* ExistingObject(HWND window) {
    auto it = Objects().find(window);
    return it == Objects().end() ? nullptr : it->second;
}

AtkObject* ObjectFor(HWND window) {
    if (AtkObject* object = ExistingObject(window)) return object;
    WindowFacts facts;
    if (!window || !Describe(window, &facts)) return nullptr;
    auto* self =
        static_cast<WindowObject*>(g_object_new(TypeWith(InterfacesOf(facts.kind)), nullptr));
    self->window = window;
    self->kind = facts.kind;
    self->mnemonic = facts.mnemonic;
    AtkObject* object = ATK_OBJECT(self);
    atk_object_initialize(object, nullptr);
    Objects()[window] = object;
    return object;
}

void ForgetObject(HWND window) {
    AtkObject* object = ExistingObject(window);
    if (!object) return;
    Objects().erase(window);
    WindowObject* self = AsWindow(object);
    if (self->items)
        for (AtkObject* item : *self->items)
            if (item) {
                AsItem(item)->list = nullptr;
                atk_object_notify_state_change(item, ATK_STATE_DEFUNCT, TRUE);
            }
    self->window = nullptr;
    if (self->link) reinterpret_cast<LinkTarget*>(self->link)->object = nullptr;
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
}

void ForgetAll() {
    while (!Objects().empty())
        ForgetObject(Objects().begin()->first);
    ShownTopLevels().clear();
    if (AtkObject*& root = RootSlot()) {
        g_object_unref(root);
        root = nullptr;
    }
}

std::string ShownText(AtkObject* object, const std::string& windowText) {
    if (!object || !G_TYPE_CHECK_INSTANCE_TYPE(object, BaseType())) return windowText;
    return AsWindow(object)->mnemonic ? StripMnemonic(windowText) : windowText;
}

bool HasText(AtkObject* object) {
    return object && ATK_IS_TEXT(object);
}

bool HasName(AtkObject* object) {
    if (!object || !G_TYPE_CHECK_INSTANCE_TYPE(object, BaseType())) return false;
    Kind kind = AsWindow(object)->kind;
    return kind != Kind::Edit && kind != Kind::List && kind != Kind::ProgressBar &&
           kind != Kind::ScrollBar;
}

} // namespace platform::a11y
