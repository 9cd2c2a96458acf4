// The toolkit's part of the accessibility library: the root, the event listeners the
// bridge registers, the key listeners a screen reader hears keys through, and the
// program's name.
#include "a11y/toolkit.h"

#include "a11y/objects.h"

#include <chrono>
#include <map>
#include <unistd.h>
#include <vector>

namespace platform::a11y {

namespace {

// ---- Event listeners the bridge registers, named "toolkit:Type:signal[:detail]" or
// "window:signal": emission hooks on the signals they name.

struct Listener {
    guint signal;
    gulong hook;
};
std::map<guint, Listener>& Listeners() {
    static auto* listeners = new std::map<guint, Listener>;
    return *listeners;
}
guint g_nextListener = 1;

guint AddListener(GSignalEmissionHook hook, const gchar* eventType) {
    if (!hook || !eventType) return 0;
    gchar** parts = g_strsplit(eventType, ":", 4);
    guint n = g_strv_length(parts);
    const char* typeName = nullptr;
    const char* signal = nullptr;
    const char* detail = nullptr;
    if (n == 2 && g_str_equal(parts[0], "window")) {
        typeName = "AtkWindow";
        signal = parts[1];
    } else if (n >= 3) {
        typeName = parts[1];
        signal = parts[2];
        detail = n > 3 ? parts[3] : nullptr;
    }
    guint id = 0;
    GType type = typeName ? g_type_from_name(typeName) : 0;
    if (type) {
        // Signals are known once the type's class or interface is made.
        if (G_TYPE_IS_INTERFACE(type))
            g_type_default_interface_unref(g_type_default_interface_ref(type));
        else if (G_TYPE_IS_CLASSED(type))
            g_type_class_unref(g_type_class_ref(type));
        guint signalId = g_signal_lookup(signal, type);
        if (signalId) {
            GQuark quark = detail && *detail ? g_quark_from_string(detail) : 0;
            gulong hookId = g_signal_add_emission_hook(signalId, quark, hook, nullptr, nullptr);
            id = g_nextListener++;
            Listeners()[id] = Listener{signalId, hookId};
        }
    }
    g_strfreev(parts);
    return id;
}

void RemoveListener(guint id) {
    auto it = Listeners().find(id);
    if (it == Listeners().end()) return;
    g_signal_remove_emission_hook(it->second.signal, it->second.hook);
    Listeners().erase(it);
}

// ---- Keys, for the screen reader's key echo and its own commands.

struct KeyListener {
    AtkKeySnoopFunc function;
    gpointer data;
};
std::map<guint, KeyListener>& KeyListeners() {
    static auto* listeners = new std::map<guint, KeyListener>;
    return *listeners;
}

guint AddKeyListener(AtkKeySnoopFunc function, gpointer data) {
    if (!function) return 0;
    guint id = g_nextListener++;
    KeyListeners()[id] = KeyListener{function, data};
    return id;
}

void RemoveKeyListener(guint id) {
    KeyListeners().erase(id);
}

// The X key symbol of a key: the character it types, or the symbol of a key that types none.
guint KeySymbol(UINT virtualKey, BYTE character) {
    if (character >= 0x20 && character < 0x7F) return character;
    switch (virtualKey) {
    case VK_BACK:
        return 0xFF08;
    case VK_TAB:
        return 0xFF09;
    case VK_RETURN:
        return 0xFF0D;
    case VK_ESCAPE:
        return 0xFF1B;
    case VK_SPACE:
        return 0x20;
    case VK_PRIOR:
        return 0xFF55;
    case VK_NEXT:
        return 0xFF56;
    case VK_END:
        return 0xFF57;
    case VK_HOME:
        return 0xFF50;
    case VK_LEFT:
        return 0xFF51;
    case VK_UP:
        return 0xFF52;
    case VK_RIGHT:
        return 0xFF53;
    case VK_DOWN:
        return 0xFF54;
    case VK_DELETE:
        return 0xFFFF;
    case VK_SHIFT:
        return 0xFFE1;
    case VK_CONTROL:
        return 0xFFE3;
    case VK_MENU:
        return 0xFFE9;
    default:
        if (virtualKey >= 0x70 && virtualKey <= 0x87) return 0xFFBE + (virtualKey - 0x70); // F1..
        if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
            return virtualKey | 0x20; // the key's own letter or digit, unshifted
        return 0xFFFFFF;              // no symbol
    }
}

AtkObject* GetRoot() {
    return Root();
}

const gchar* ToolkitName() {
    return "Win32";
}

const gchar* ToolkitVersion() {
    return "1.0";
}

} // namespace

void ConfigureToolkit() {
    // The interfaces whose signals the bridge listens to are made before it asks.
    for (GType type : {ATK_TYPE_WINDOW, ATK_TYPE_TEXT, ATK_TYPE_VALUE, ATK_TYPE_SELECTION,
                       ATK_TYPE_COMPONENT, ATK_TYPE_ACTION})
        g_type_default_interface_ref(type);
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = AddListener;
    util->remove_global_event_listener = RemoveListener;
    util->add_key_event_listener = AddKeyListener;
    util->remove_key_event_listener = RemoveKeyListener;
    util->get_root = GetRoot;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;
}

// The program's name, as the application is called on the bus.
void NameProgram() {
    if (g_get_prgname()) return;
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = 0;
    char* base = g_path_get_basename(path);
    g_set_prgname(base);
    g_free(base);
}

bool SnoopKey(UINT virtualKey, bool down, bool shift, bool control, bool alt, BYTE character) {
    if (KeyListeners().empty()) return false;
    char text[2] = {0, 0};
    if (down && character >= 0x20 && character < 0x7F) text[0] = char(character);
    AtkKeyEventStruct event{};
    event.type = down ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = (shift ? 1u : 0u) | (control ? 4u : 0u) | (alt ? 8u : 0u); // X modifier bits
    event.keyval = KeySymbol(virtualKey, character);
    event.string = text;
    event.length = gint(text[0] ? 1 : 0);
    event.keycode = 0; // the hardware code is not known here
    event.timestamp = guint32(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
    // A listener may be removed while it runs.
    std::vector<KeyListener> listeners;
    for (auto& [id, listener] : KeyListeners())
        listeners.push_back(listener);
    bool taken = false;
    for (const KeyListener& listener : listeners)
        taken = listener.function(&event, listener.data) || taken;
    return taken;
}

} // namespace platform::a11y
