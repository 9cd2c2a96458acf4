// Publishing on the accessibility bus: starting and stopping the bridge, the main context
// the message loop drives, and the window manager's events turned into the library's
// signals.
#include "a11y/a11y.h"

#include "a11y/objects.h"
#include "a11y/session.h"
#include "a11y/toolkit.h"
#include "wm/event_sources.h"
#include "wm/internal.h"

#include <algorithm>
#include <atk-bridge.h>
#include <atomic>
#include <poll.h>
#include <thread>
#include <vector>

namespace platform::a11y {

namespace {

// Read by every hook on any thread; only the publishing thread sets them.
std::atomic<bool> g_active{false};
// Start sets at most one of this and g_active, and PublishLate moves from this one to the other.
std::atomic<bool> g_watching{false}; // off, and watching the session's switch
// Set in Start before either flag goes up, so a hook on another thread that sees a flag also sees
// the thread it belongs to.
std::thread::id g_thread;

// The hooks' gate: when publishing is off, or the caller is another thread, the hook returns
// without touching ATK.
bool Here() {
    return g_active && std::this_thread::get_id() == g_thread;
}

bool Watching() {
    return g_watching && std::this_thread::get_id() == g_thread;
}

// Takes null, so callers can pass ExistingObject's result straight in; a window without an object
// has no listener to tell.
void NotifyState(AtkObject* object, AtkStateType state, bool on) {
    if (object) atk_object_notify_state_change(object, state, on ? TRUE : FALSE);
}

// `at` is the window's place in ShownTopLevels. The window leaves the list before the signals go
// out, so a listener that looks back finds it already gone, while the removal still names its old
// index.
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

// The toolkit and the root object come first because the bridge starts from ATK's root.
void Publish() {
    NameProgram();
    ConfigureToolkit();
    Root();
    // Raised before the bridge starts so that Here() already holds for whatever the start calls
    // back into; a failed start lowers it again and drops the objects made so far.
    g_active = true;
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        g_active = false;
        ForgetAll();
    }
}

// The switch came on while the program runs: its shown windows are published as they are.
void PublishLate() {
    // Cleared first, so that from here on Watching() is false and the loop source serves the bus
    // instead of the switch. If Publish fails, both flags are down and PrepareWait returns false.
    g_watching = false;
    Publish();
    if (!g_active) return;
    // This thread's windows change only on this thread, so they stay as read here.
    for (HWND top : wm::TopLevelWindows())
        if (wm::IsOwnThread(top) && (wm::StyleOf(top) & WS_VISIBLE)) WindowShown(top, true);
    // The window became active before there was anyone to tell, so the activation is reported now,
    // with no previous window.
    if (HWND active = GetActiveWindow()) ActiveChanged(nullptr, active);
}

// The bus's share of one look at the loop's descriptors: PrepareWait gives the descriptors
// and the longest sleep (-1: no limit) the bus needs; FinishWait takes them back polled and
// dispatches what is ready. Each PrepareWait that returns true is followed by one FinishWait
// on the same thread.
struct Wait {
    std::vector<pollfd> fds;
    int timeoutMs = -1;
    // Filled by g_main_context_prepare and handed back to g_main_context_check, which must get the
    // same value.
    int priority = 0;
};

// While watching, the one descriptor is the switch's and GLib's context isn't touched. While
// publishing, this goes through GLib's own steps: acquire, prepare, query; FinishWait does the
// rest.
bool PrepareWait(Wait* wait) {
    if (wait && Watching()) {
        wait->fds.assign(1, pollfd{SwitchWatchFd(), POLLIN, 0});
        wait->timeoutMs = -1;
        return wait->fds[0].fd >= 0;
    }
    if (!wait || !Here()) return false;
    GMainContext* context = g_main_context_default();
    // Fails when another thread owns the context; nothing is held then, so returning false without
    // a FinishWait is right.
    if (!g_main_context_acquire(context)) return false;
    g_main_context_prepare(context, &wait->priority);
    std::vector<GPollFD> fds(8);
    gint timeout = -1;
    // The query returns how many descriptors it needs, even when the array is too small. With 11
    // needed and room for 8, the array grows to 11 and the query runs again; with 5 it is cut to 5
    // and the loop ends.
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

// Handles the switch or the bus, whichever is on now. The switch's branch returns early because
// PrepareWait acquired no context for it, even if PublishLate has just begun publishing.
void FinishWait(const Wait& wait) {
    if (Watching()) {
        if (SwitchTurnedOn()) PublishLate();
        return;
    }
    if (!Here()) return;
    GMainContext* context = g_main_context_default();
    std::vector<GPollFD> fds;
    for (const pollfd& fd : wait.fds)
        fds.push_back(GPollFD{fd.fd, gushort(fd.events), gushort(fd.revents)});
    // The check compares what poll reported with what the sources asked for; handlers run only if
    // some source is ready.
    if (g_main_context_check(context, wait.priority, fds.data(), gint(fds.size())))
        g_main_context_dispatch(context);
    // Balances the acquire in PrepareWait; without it the context would stay owned by this thread.
    g_main_context_release(context);
}

// The bus as one of the message loop's event sources: its descriptors are watched in the
// loop's sleep and in its looks between pieces of work, on the publishing thread.
int g_loopSource = 0;
// Carries the descriptors and priority from the source's prepare to its dispatch.
Wait g_loopWait;
// True between a prepare that succeeded and its dispatch, so that a dispatch without one doesn't
// release a context that was not acquired.
bool g_loopPrepared = false;

// Does nothing if already joined; a g_loopSource of 0 means not joined.
void JoinTheLoop() {
    if (g_loopSource) return;
    wm::EventSource source;
    source.prepare = [](std::vector<pollfd>* fds, int* timeoutMs) {
        g_loopPrepared = PrepareWait(&g_loopWait);
        if (!g_loopPrepared) return false;
        fds->insert(fds->end(), g_loopWait.fds.begin(), g_loopWait.fds.end());
        *timeoutMs = g_loopWait.timeoutMs;
        // A timeout of 0 is GLib's word that a source is ready already, with no need to sleep.
        return g_loopWait.timeoutMs == 0;
    };
    source.dispatch = [](const pollfd* fds, size_t count) {
        if (!g_loopPrepared) return;
        // Cleared before FinishWait, whose handlers may run a loop of their own: that loop must
        // not finish this wait a second time.
        g_loopPrepared = false;
        // Brings back the polled results; the smaller of the two counts keeps the copy inside both
        // arrays.
        std::copy(fds, fds + std::min(count, g_loopWait.fds.size()), g_loopWait.fds.begin());
        FinishWait(g_loopWait);
    };
    g_loopSource = wm::AddEventSource(std::move(source));
}

void LeaveTheLoop() {
    if (!g_loopSource) return;
    wm::RemoveEventSource(g_loopSource);
    g_loopSource = 0;
}

} // namespace

// A second call while publishing or watching does nothing. The loop is joined only if there is
// something to wait for: the bus, or a switch that can be watched.
void Start() {
    if (g_active || g_watching) return;
    g_thread = std::this_thread::get_id();
    if (SessionWantsIt())
        Publish();
    else
        g_watching = SwitchWatchFd() >= 0;
    if (g_active || g_watching) JoinTheLoop();
}

// The order matters: the loop lets go of the bus first, then the windows are forgotten while
// Here() still holds, and the flag falls last.
void Stop() {
    LeaveTheLoop();
    if (Watching()) {
        StopWatching();
        g_watching = false;
    }
    if (!Here()) return;
    // The windows' going is said while the bridge still listens.
    ForgetAll();
    // Lets the queued farewells go out without blocking. It ends at the first round that
    // dispatches nothing, and after 64 rounds in any case, so a busy bus can't hold up the exit.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    atk_bridge_adaptor_cleanup();
    g_active = false;
}

bool Active() {
    return g_active;
}

// A child only changes state on an object that exists already; a top-level window joins or leaves
// the root's children. Showing a listed window again, or hiding an unlisted one, does nothing.
void WindowShown(HWND window, bool shown) {
    if (!Here()) return;
    WindowFacts facts;
    if (!Describe(window, &facts)) return;
    if (facts.parent) {
        AtkObject* object = ExistingObject(window);
        NotifyState(object, ATK_STATE_VISIBLE, shown);
        // Visible is the window's own setting, while showing comes from the facts, since a visible
        // child may sit in a hidden parent.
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

// Unshow must run before ForgetObject, since it needs the object to send the signals from. A
// window hidden earlier is off the list, so it is only forgotten.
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

// The window losing the focus is reported only if it has an object, while the one gaining it gets
// an object made, as a reader will ask about it next.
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

// Turns a change of text into a removal and an insertion, counted in characters. Both texts are
// first converted to what the object shows, so the offsets agree with its text interface.
void TextChanged(HWND window, const std::string& before, const std::string& after) {
    if (!Here()) return;
    AtkObject* object = ExistingObject(window);
    if (!object) return; // nobody has looked at it yet
    if (HasText(object)) {
        auto shown = [&](const std::string& text) {
            // The window's bytes may not be valid UTF-8, which the character counting below relies
            // on. GLib allocates the copy, so it is freed here.
            char* valid = g_utf8_make_valid(text.c_str(), gssize(text.size()));
            std::string result = ShownText(object, valid);
            g_free(valid);
            return result;
        };
        std::string was = shown(before), now = shown(after);
        // An edit tells what was typed or deleted; a label its whole new text.
        size_t head = 0, tail = 0;
        // Finds the common start and end. From "cat" to "cart", head is 2 and tail is 1, so
        // nothing is removed and "r" is inserted at 2. Tail stops where head ended, so "aa" to
        // "aaa" inserts one "a" at 2 and counts no byte twice.
        if (ATK_IS_EDITABLE_TEXT(object)) {
            while (head < was.size() && head < now.size() && was[head] == now[head])
                ++head;
            while (tail < was.size() - head && tail < now.size() - head &&
                   was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
                ++tail;
            // Whole characters only.
            while (head > 0 && (now[head] & 0xC0) == 0x80)
                --head;
            // Bytes of the form 10xxxxxx continue a character. If "é" becomes "è", the shared
            // first byte is given back above, so the whole letter is replaced; here the same is
            // done for a shared last byte.
            while (tail > 0 && (now[now.size() - tail] & 0xC0) == 0x80)
                --tail;
        }
        auto chars = [](const std::string& text, size_t from, size_t to) {
            return gint(g_utf8_strlen(text.c_str() + from, gssize(to - from)));
        };
        gint at = chars(now, 0, head);
        std::string removed = was.substr(head, was.size() - head - tail);
        std::string added = now.substr(head, now.size() - head - tail);
        // The removal goes first; as the text before `at` is common to both, the same offset
        // serves the insertion.
        if (!removed.empty())
            g_signal_emit_by_name(object, "text-remove", at, chars(removed, 0, removed.size()),
                                  removed.c_str());
        if (!added.empty())
            g_signal_emit_by_name(object, "text-insert", at, chars(added, 0, added.size()),
                                  added.c_str());
    }
    if (HasName(object)) g_object_notify(G_OBJECT(object), "accessible-name");
}

// Tells the change twice, as ATK's value signal and as the property change, for listeners of
// either kind.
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
    // Index 0 means the first selected item, not the first row. The reference is the caller's and
    // is dropped below; with nothing selected there is no item to announce.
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

// Returns false when not publishing or on another thread, so the key goes on to the focus as
// usual.
bool KeyEvent(UINT virtualKey, bool down, bool shift, bool control, bool alt, BYTE character) {
    return Here() && SnoopKey(virtualKey, down, shift, control, alt, character);
}

} // namespace platform::a11y
