// The accessible objects over the windows: roles, names, states and the tree, the types
// that carry each kind's interfaces, the application, and the record of objects made.
// Each call reads the window as it is now; nothing is kept but the objects themselves.
#include "a11y/object_parts.h"

#include <algorithm>
#include <map>

namespace platform::a11y {

WindowObject* AsWindow(gpointer object) {
    return reinterpret_cast<WindowObject*>(object);
}

const char* Keep(char** slot, const std::string& text) {
    g_free(*slot);
    *slot = g_utf8_make_valid(text.c_str(), gssize(text.size()));
    return *slot;
}

bool Facts(gpointer object, WindowFacts* facts) {
    WindowObject* self = AsWindow(object);
    return self->window && Describe(self->window, facts);
}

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

gpointer g_windowParent = nullptr; // the parent class, for finalize

struct RootObject {
    AtkObject parent;
};
struct RootObjectClass {
    AtkObjectClass parent;
};

// AtkWindow: only its signals (activate, create, destroy, ...), which the bridge forwards.
void WindowInterfaceInit(gpointer, gpointer) {}

std::map<HWND, AtkObject*>& Objects() {
    static auto* objects = new std::map<HWND, AtkObject*>;
    return *objects;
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

gint WindowGetChildCount(AtkObject* object) {
    WindowObject* self = AsWindow(object);
    if (self->kind == Kind::List) return self->window ? ListCount(self->window) : 0;
    WindowFacts facts;
    return Facts(object, &facts) ? gint(facts.children.size()) : 0;
}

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

AtkRelationSet* WindowRefRelationSet(AtkObject* object) {
    AtkRelationSet* set = ATK_OBJECT_CLASS(g_windowParent)->ref_relation_set(object);
    WindowFacts facts;
    if (!Facts(object, &facts)) return set;
    auto relate = [&](HWND other, AtkRelationType type) {
        if (AtkObject* target = other ? ObjectFor(other) : nullptr)
            atk_relation_set_add_relation_by_type(set, type, target);
    };
    relate(facts.labelledBy, ATK_RELATION_LABELLED_BY);
    relate(facts.labelFor, ATK_RELATION_LABEL_FOR);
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
    atk->ref_relation_set = WindowRefRelationSet;
}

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
            if (item) DetachItem(item);
    self->window = nullptr;
    if (self->link) DetachLink(self->link);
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
