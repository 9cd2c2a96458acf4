// Whether the session wants the windows on its accessibility bus, asked without starting
// anything, and the watch on its switch while it does not.
#include "a11y/session.h"

#include <cstdlib>
#include <dbus/dbus.h>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform::a11y {

namespace {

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

constexpr char kStatus[] = "org.a11y.Status";

DBusConnection* g_watch = nullptr; // the session bus, while the switch is watched

// True when any of the booleans in a property dictionary (a{sv}) at `dict` is true.
bool AnyTrue(DBusMessageIter* dict) {
    if (dbus_message_iter_get_arg_type(dict) != DBUS_TYPE_ARRAY) return false;
    DBusMessageIter entry, variant;
    bool on = false;
    for (dbus_message_iter_recurse(dict, &entry);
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
    return on;
}

void Close(DBusConnection* bus) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

// Reads the session's accessibility switches (org.a11y.Status: IsEnabled, which the
// desktop's setting turns on, and ScreenReaderEnabled, which a screen reader turns on as it
// starts) from the bus launcher, without starting the launcher. When they are off, the
// connection is kept, listening for their change.
bool SessionTurnedOn() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    // Listening starts before the question, so no change falls between the two.
    dbus_bus_add_match(bus,
                       "type='signal',interface='org.freedesktop.DBus.Properties',"
                       "member='PropertiesChanged',path='/org/a11y/bus',arg0='org.a11y.Status'",
                       &error);
    bool watchable = !dbus_error_is_set(&error);
    dbus_error_free(&error);
    DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                     "org.freedesktop.DBus.Properties", "GetAll");
    const char* interface = kStatus;
    DBusMessage* reply = nullptr;
    if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        dbus_message_set_auto_start(call, FALSE);
        reply = dbus_connection_send_with_reply_and_block(bus, call, 1000, &error);
    }
    DBusMessageIter all;
    bool on = reply && dbus_message_iter_init(reply, &all) && AnyTrue(&all);
    if (reply) dbus_message_unref(reply);
    if (call) dbus_message_unref(call);
    dbus_error_free(&error);
    if (!on && watchable)
        g_watch = bus;
    else
        Close(bus);
    return on;
}

// A PropertiesChanged of the status that sets a switch.
bool TurnsOn(DBusMessage* message) {
    if (!dbus_message_is_signal(message, "org.freedesktop.DBus.Properties", "PropertiesChanged"))
        return false;
    DBusMessageIter args;
    if (!dbus_message_iter_init(message, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
        return false;
    const char* interface = nullptr;
    dbus_message_iter_get_basic(&args, &interface);
    if (!interface || std::string_view(interface) != kStatus) return false;
    return dbus_message_iter_next(&args) && AnyTrue(&args);
}

} // namespace

bool SessionWantsIt() {
    // The switch every toolkit of the desktop honours.
    if (EnvironmentSays("NO_AT_BRIDGE", "1")) return false;
    // A bus named outright is one to use.
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    if (direct && *direct) return true;
    return SessionBusThere() && SessionTurnedOn();
}

int SwitchWatchFd() {
    int fd = -1;
    if (!g_watch || !dbus_connection_get_unix_fd(g_watch, &fd)) return -1;
    return fd;
}

bool SwitchTurnedOn() {
    if (!g_watch) return false;
    dbus_connection_read_write(g_watch, 0);
    bool on = false;
    while (DBusMessage* message = dbus_connection_pop_message(g_watch)) {
        on = on || TurnsOn(message);
        dbus_message_unref(message);
    }
    if (on || !dbus_connection_get_is_connected(g_watch)) StopWatching();
    return on;
}

void StopWatching() {
    if (!g_watch) return;
    Close(g_watch);
    g_watch = nullptr;
}

} // namespace platform::a11y
