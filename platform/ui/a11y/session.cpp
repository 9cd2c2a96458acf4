// Whether the session wants the windows on its accessibility bus, asked without starting
// anything.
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

} // namespace

bool SessionWantsIt() {
    // The switch every toolkit of the desktop honours.
    if (EnvironmentSays("NO_AT_BRIDGE", "1")) return false;
    // A bus named outright is one to use.
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    if (direct && *direct) return true;
    return SessionBusThere() && SessionTurnedOn();
}

} // namespace platform::a11y
