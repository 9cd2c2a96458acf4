// A list box: the selection interface over its one selected item, and an object for each
// item.
#include "a11y/object_parts.h"

namespace platform::a11y {

namespace {

// Lets a screen reader read and change a list box's selection and walk its rows. The selection
// functions work by list box messages on the window, and ItemObjectFor makes a row's object when
// first asked for and keeps it in the list object's vector. An item stores just its list and row
// number, so its name and states are read from the window at each call and follow whatever the row
// holds then. DetachItem cuts an item from its list, after which it answers as defunct.
gpointer g_itemParent = nullptr; // the parent class, for finalize

// ---- AtkSelection: a list box's one selected item. Choosing one tells the dialog, as a
// click on it does.

int Selected(HWND list) {
    // LB_GETCURSEL gives -1 when nothing is selected, the same answer as for a list that is gone.
    return list ? int(SendMessageA(list, LB_GETCURSEL, 0, 0)) : -1;
}

gboolean SelectionAdd(AtkSelection* selection, gint index) {
    HWND list = AsWindow(selection)->window;
    if (!list || index < 0 || index >= ListCount(list)) return FALSE;
    // LB_SETCURSEL sends the parent no LBN_SELCHANGE, so the notification has to be posted
    // separately below.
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
    // An index of -1 clears the selection. The message returns LB_ERR even when that works, so its
    // result isn't used.
    SendMessageA(list, LB_SETCURSEL, WPARAM(-1), 0);
    return TRUE;
}

// `index` counts selected items, not rows, so only 0 can succeed: with row 4 selected, index 0
// gives the object of row 4. The caller gets its own reference.
AtkObject* SelectionRef(AtkSelection* selection, gint index) {
    WindowObject* self = AsWindow(selection);
    int selected = Selected(self->window);
    if (index != 0 || selected < 0) return nullptr;
    return ATK_OBJECT(g_object_ref(ItemObjectFor(self, selected)));
}

gint SelectionCount(AtkSelection* selection) {
    return Selected(AsWindow(selection)->window) >= 0 ? 1 : 0;
}

// Here `index` is a row; the check for a negative one keeps -1 from matching "nothing selected".
gboolean SelectionIsSelected(AtkSelection* selection, gint index) {
    return index >= 0 && Selected(AsWindow(selection)->window) == index;
}

// As in SelectionRef, `index` is the place among the selected items, so only 0 can be removed.
gboolean SelectionRemove(AtkSelection* selection, gint index) {
    return index == 0 && SelectionClear(selection);
}

// ---- List items.

bool ItemLive(ItemObject* self) {
    // The count is asked again each time because rows may have been deleted since the item was
    // made.
    return self->list && self->index < ListCount(self->list);
}

const char* ItemGetName(AtkObject* object) {
    ItemObject* self = AsItem(object);
    std::string text;
    if (ItemLive(self)) {
        LRESULT length = SendMessageA(self->list, LB_GETTEXTLEN, WPARAM(self->index), 0);
        if (length > 0) {
            // The length leaves out the terminating null that LB_GETTEXT writes. For "Red" it is
            // 3, the buffer is 4, and the text is cut back to the 3 bytes copied; a failed read
            // leaves it empty.
            text.resize(size_t(length) + 1);
            LRESULT got = SendMessageA(self->list, LB_GETTEXT, WPARAM(self->index),
                                       reinterpret_cast<LPARAM>(text.data()));
            text.resize(got > 0 ? size_t(got) : 0);
        }
    }
    // The slot owns the returned string until the next call, and ItemFinalize frees the last one.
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
    // An item whose row or list is gone has the defunct state alone.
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
        // The list holds the keyboard focus, so its selected row is the one shown as focused.
        if (facts.focused) atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    return set;
}

void ItemFinalize(GObject* object) {
    g_free(AsItem(object)->name);
    // The parent's finalize must run last, as it releases the object itself.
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

} // namespace

int ListCount(HWND list) {
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // LB_GETCOUNT gives -1 on failure; 0 makes the bounds checks above turn down every row.
    return count < 0 ? 0 : int(count);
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

AtkObject* ItemObjectFor(WindowObject* list, int index) {
    if (!list->items) list->items = new std::vector<AtkObject*>;
    auto& items = *list->items;
    // Rows may be asked for in any order: row 4 in a vector of 2 grows it to 5, with nulls for the
    // rows not yet asked for. `index` must not be negative.
    if (items.size() <= size_t(index)) items.resize(size_t(index) + 1, nullptr);
    if (!items[size_t(index)]) {
        auto* item = static_cast<ItemObject*>(g_object_new(ItemType(), nullptr));
        item->list = list->window;
        item->index = index;
        atk_object_initialize(ATK_OBJECT(item), nullptr);
        // The vector keeps the reference from creation, so callers that hand the item out add
        // their own.
        items[size_t(index)] = ATK_OBJECT(item);
    }
    return items[size_t(index)];
}

ItemObject* AsItem(gpointer object) {
    return reinterpret_cast<ItemObject*>(object);
}

void DetachItem(AtkObject* item) {
    // Cleared before the notification, so a listener that asks back already finds the item
    // defunct.
    AsItem(item)->list = nullptr;
    atk_object_notify_state_change(item, ATK_STATE_DEFUNCT, TRUE);
}

} // namespace platform::a11y
