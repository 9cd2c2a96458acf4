// Publishing on the accessibility bus: whether the session wants it, the toolkit side of
// the accessibility library (the root, the event listeners the bridge asks for), the main
// context the message loop drives, and the window manager's events turned into the
// library's signals.
#include "a11y/a11y.h"

#include "a11y/objects.h"

#include <atk-bridge.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dbus/dbus.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::a11y {

namespace {

// Read by every hook on any thread; only the publishing thread sets it.
std::atomic<bool> g_active{false};
std::thread::id g_thread;

// ---- Whether to publish at all.

bool EnvironmentSays(const char* name, const char* value) {
    const char* set = std::getenv(name);
    return set && std::string_view(set) == value;
}

// The session bus, without starting one: an address in the environment, or the per-user
// bus in the runtime folder.
bool SessionBusThere() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Reads the session's accessibility switches (org.a11y.Status: IsEnabled, which the
// desktop's setting turns on, and ScreenReaderEnabled, which a screen reader turns on as it
// starts) from the bus launcher, without starting the launcher.
bool SessionTurnedOn() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    bool on = false;
    DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                     "org.freedesktop.DBus.Properties", "GetAll");
    const char* interface = "org.a11y.Status";
    DBusMessage* reply = nullptr;
    if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        dbus_message_set_auto_start(call, FALSE);
        reply = dbus_connection_send_with_reply_and_block(bus, call, 1000, &error);
    }
    DBusMessageIter all, entry, variant;
    if (reply && dbus_message_iter_init(reply, &all) &&
        dbus_message_iter_get_arg_type(&all) == DBUS_TYPE_ARRAY) {
        for (dbus_message_iter_recurse(&all, &entry);
             dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&entry)) {
            DBusMessageIter pair;
            dbus_message_iter_recurse(&entry, &pair);
            if (dbus_message_iter_get_arg_type(&pair) != DBUS_TYPE_STRING) continue;
            dbus_message_iter_next(&pair);
            if (dbus_message_iter_get_arg_type(&pair) != DBUS_TYPE_VARIANT) continue;
            dbus_message_iter_recurse(&pair, &variant);
            if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN) continue;
            dbus_bool_t value = FALSE;
            dbus_message_iter_get_basic(&variant, &value);
            on = on || value;
        }
    }
    if (reply) dbus_message_unref(reply);
    if (call) dbus_message_unref(call);
    dbus_error_free(&error);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return on;
}

bool Wanted() {
    // The switch every toolkit of the desktop honours.
    if (EnvironmentSays("NO_AT_BRIDGE", "1")) return false;
    // A bus named outright is one to use.
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    if (direct && *direct) return true;
    return SessionBusThere() && SessionTurnedOn();
}

// ---- The toolkit's part: the root and the event listeners the bridge registers, as
// "toolkit:Type:signal[:detail]" or "window:signal".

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

bool Here() {
    return g_active && std::this_thread::get_id() == g_thread;
}

void NotifyState(AtkObject* object, AtkStateType state, bool on) {
    if (object) atk_object_notify_state_change(object, state, on ? TRUE : FALSE);
}

void Unshow(HWND window, int at, bool destroyed) {
    auto& shown = ShownTopLevels();
    shown.erase(shown.begin() + at);
    AtkObject* object = ExistingObject(window);
    if (!object) return;
    g_signal_emit_by_name(Root(), "children-changed::remove", at, object);
    if (destroyed) g_signal_emit_by_name(object, "destroy");
    NotifyState(object, ATK_STATE_SHOWING, false);
    NotifyState(object, ATK_STATE_VISIBLE, false);
}

std::chrono::steady_clock::time_point g_lastPump;

} // namespace

void Start() {
    if (g_active || !Wanted()) return;
    NameProgram();
    ConfigureToolkit();
    Root();
    g_thread = std::this_thread::get_id();
    g_active = true;
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        g_active = false;
        ForgetAll();
    }
}

void Stop() {
    if (!Here()) return;
    // The windows' going is said while the bridge still listens.
    ForgetAll();
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    atk_bridge_adaptor_cleanup();
    g_active = false;
}

bool Active() {
    return g_active;
}

void Pump() {
    if (!Here()) return;
    // The loop may look at its queue thousands of times a second during long work; the bus
    // is served at most once a millisecond.
    auto now = std::chrono::steady_clock::now();
    if (now - g_lastPump < std::chrono::milliseconds(1)) return;
    g_lastPump = now;
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

bool PrepareWait(Wait* wait) {
    if (!wait || !Here()) return false;
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context)) return false;
    g_main_context_prepare(context, &wait->priority);
    std::vector<GPollFD> fds(8);
    gint timeout = -1;
    for (;;) {
        gint n =
            g_main_context_query(context, wait->priority, &timeout, fds.data(), gint(fds.size()));
        if (size_t(n) <= fds.size()) {
            fds.resize(size_t(n));
            break;
        }
        fds.resize(size_t(n));
    }
    wait->fds.clear();
    for (const GPollFD& fd : fds)
        wait->fds.push_back(pollfd{fd.fd, short(fd.events), 0});
    wait->timeoutMs = timeout;
    return true;
}

void FinishWait(const Wait& wait) {
    if (!Here()) return;
    GMainContext* context = g_main_context_default();
    std::vector<GPollFD> fds;
    for (const pollfd& fd : wait.fds)
        fds.push_back(GPollFD{fd.fd, gushort(fd.events), gushort(fd.revents)});
    if (g_main_context_check(context, wait.priority, fds.data(), gint(fds.size())))
        g_main_context_dispatch(context);
    g_main_context_release(context);
}

void WindowShown(HWND window, bool shown) {
    if (!Here()) return;
    WindowFacts facts;
    if (!Describe(window, &facts)) return;
    if (facts.parent) {
        AtkObject* object = ExistingObject(window);
        NotifyState(object, ATK_STATE_VISIBLE, shown);
        NotifyState(object, ATK_STATE_SHOWING, facts.showing);
        return;
    }
    int at = ShownIndex(window);
    if (shown && at < 0) {
        auto& list = ShownTopLevels();
        list.push_back(window);
        AtkObject* object = ObjectFor(window);
        if (!object) return;
        g_signal_emit_by_name(Root(), "children-changed::add", gint(list.size() - 1), object);
        g_signal_emit_by_name(object, "create");
        NotifyState(object, ATK_STATE_VISIBLE, true);
        NotifyState(object, ATK_STATE_SHOWING, true);
    } else if (!shown && at >= 0) {
        Unshow(window, at, false);
    }
}

void WindowDestroyed(HWND window) {
    if (!Here()) return;
    if (int at = ShownIndex(window); at >= 0) Unshow(window, at, true);
    ForgetObject(window);
}

void WindowEnabled(HWND window, bool enabled) {
    if (!Here()) return;
    AtkObject* object = ExistingObject(window);
    NotifyState(object, ATK_STATE_ENABLED, enabled);
    NotifyState(object, ATK_STATE_SENSITIVE, enabled);
    // A dialog is modal while its owner is disabled.
    for (HWND top : ShownTopLevels()) {
        WindowFacts facts;
        if (Describe(top, &facts) && facts.owner == window && facts.kind != Kind::Frame)
            NotifyState(ExistingObject(top), ATK_STATE_MODAL, facts.modal);
    }
}

void FocusChanged(HWND previous, HWND focus) {
    if (!Here()) return;
    if (previous) NotifyState(ExistingObject(previous), ATK_STATE_FOCUSED, false);
    if (focus) NotifyState(ObjectFor(focus), ATK_STATE_FOCUSED, true);
}

void ActiveChanged(HWND previous, HWND active) {
    if (!Here()) return;
    if (AtkObject* object = previous ? ExistingObject(previous) : nullptr) {
        g_signal_emit_by_name(object, "deactivate");
        NotifyState(object, ATK_STATE_ACTIVE, false);
    }
    if (AtkObject* object = active ? ObjectFor(active) : nullptr) {
        g_signal_emit_by_name(object, "activate");
        NotifyState(object, ATK_STATE_ACTIVE, true);
    }
}

void TextChanged(HWND window, const std::string& before, const std::string& after) {
    if (!Here()) return;
    AtkObject* object = ExistingObject(window);
    if (!object) return; // nobody has looked at it yet
    if (HasText(object)) {
        auto shown = [&](const std::string& text) {
            char* valid = g_utf8_make_valid(text.c_str(), gssize(text.size()));
            std::string result = ShownText(object, valid);
            g_free(valid);
            return result;
        };
        std::string was = shown(before), now = shown(after);
        // An edit tells what was typed or deleted; a label its whole new text.
        size_t head = 0, tail = 0;
        if (ATK_IS_EDITABLE_TEXT(object)) {
            while (head < was.size() && head < now.size() && was[head] == now[head])
                ++head;
            while (tail < was.size() - head && tail < now.size() - head &&
                   was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
                ++tail;
            // Whole characters only.
            while (head > 0 && (now[head] & 0xC0) == 0x80)
                --head;
            while (tail > 0 && (now[now.size() - tail] & 0xC0) == 0x80)
                --tail;
        }
        auto chars = [](const std::string& text, size_t from, size_t to) {
            return gint(g_utf8_strlen(text.c_str() + from, gssize(to - from)));
        };
        gint at = chars(now, 0, head);
        std::string removed = was.substr(head, was.size() - head - tail);
        std::string added = now.substr(head, now.size() - head - tail);
        if (!removed.empty())
            g_signal_emit_by_name(object, "text-remove", at, chars(removed, 0, removed.size()),
                                  removed.c_str());
        if (!added.empty())
            g_signal_emit_by_name(object, "text-insert", at, chars(added, 0, added.size()),
                                  added.c_str());
    }
    if (HasName(object)) g_object_notify(G_OBJECT(object), "accessible-name");
}

void ValueChanged(HWND window) {
    if (!Here()) return;
    AtkObject* object = ExistingObject(window);
    if (!object || !ATK_IS_VALUE(object)) return;
    gdouble value = 0;
    atk_value_get_value_and_text(ATK_VALUE(object), &value, nullptr);
    g_signal_emit_by_name(object, "value-changed", value, static_cast<const char*>(nullptr));
    g_object_notify(G_OBJECT(object), "accessible-value");
}

void SelectionChanged(HWND window) {
    if (!Here()) return;
    AtkObject* object = ExistingObject(window);
    if (!object || !ATK_IS_SELECTION(object)) return;
    g_signal_emit_by_name(object, "selection-changed");
    AtkObject* item = atk_selection_ref_selection(ATK_SELECTION(object), 0);
    if (!item) return;
    NotifyState(item, ATK_STATE_SELECTED, true);
    g_signal_emit_by_name(object, "active-descendant-changed", item);
    g_object_unref(item);
}

void CaretMoved(HWND window) {
    if (!Here()) return;
    AtkObject* object = ExistingObject(window);
    if (!object || !ATK_IS_TEXT(object)) return;
    g_signal_emit_by_name(object, "text-caret-moved", atk_text_get_caret_offset(ATK_TEXT(object)));
    if (atk_text_get_n_selections(ATK_TEXT(object)) > 0)
        g_signal_emit_by_name(object, "text-selection-changed");
}

bool KeyEvent(UINT virtualKey, bool down, bool shift, bool control, bool alt, BYTE character) {
    if (!Here() || KeyListeners().empty()) return false;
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
