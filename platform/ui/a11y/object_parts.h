// What the files of the accessible objects share: the instance layouts, the helpers that
// read a window, and each interface's set-up. Internal to a11y/.
#pragma once

#include "a11y/objects.h"

#include <string>
#include <vector>

namespace platform::a11y {

struct WindowObject {
    AtkObject parent;
    HWND window; // null once the window is gone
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
    HWND list; // null once the list is gone
    int index;
    char* name;
};
struct ItemObjectClass {
    AtkObjectClass parent;
};

WindowObject* AsWindow(gpointer object);
ItemObject* AsItem(gpointer object);
// Hands out a string (made valid UTF-8) that `*slot` keeps until the next one.
const char* Keep(char** slot, const std::string& text);
// The facts of the object's window; false once it is gone.
bool Facts(gpointer object, WindowFacts* facts);

// Texts: the interfaces count characters, the windows bytes.
long CharCount(const std::string& text);
size_t ByteAt(const std::string& text, long chars);
long CharAt(const std::string& text, size_t bytes);
char* Slice(const std::string& text, long start, long end); // newly allocated
std::string TextNow(gpointer object); // what the object's text interface shows now

// Lists.
int ListCount(HWND list);
AtkObject* ItemObjectFor(WindowObject* list, int index); // borrowed; kept by the list
void DetachItem(AtkObject* item);                        // its list is gone
void DetachLink(AtkHyperlink* link);                     // its link is gone

// The interfaces' set-up, for the types that carry them.
void ComponentInit(gpointer iface, gpointer data);
void ActionInit(gpointer iface, gpointer data);
void TextInit(gpointer iface, gpointer data);
void EditableInit(gpointer iface, gpointer data);
void ValueInit(gpointer iface, gpointer data);
void SelectionInit(gpointer iface, gpointer data);
void LinkInit(gpointer iface, gpointer data);

} // namespace platform::a11y
