#!/usr/bin/python3
# Works brannock-patch through the accessibility bus alone, as a screen reader would: turns
# the session's screen reader switch on, starts the program, finds it and its main window,
# reads the buttons, the status line and the bar, presses Install by its action, fills in
# the open-file dialog's text box and presses OK, follows the status line and the bar by
# their events to the end of the run, then opens the credits dialog by its button's action
# and reads the change log, and last hears the error boxes of a run on a file that is no
# archive. Run inside a D-Bus session (dbus-run-session) on an X display.
#
#   screen_reader.py PROGRAM ARCHIVE CHANGELOG NOT_AN_ARCHIVE
import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

import pyatspi

program, archive, changelog_path, not_an_archive = map(os.path.abspath, sys.argv[1:5])


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.0):
    """Runs the event loop (events arrive through it) for about `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, probe, seconds=30):
    """Returns probe()'s first true answer, looking for up to `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # an object that went away while it was looked at
            found = None
        if found:
            return found
        pump(0.1)
    fail(f"no {what} within {seconds} s")


def children(obj):
    return [c for c in (obj[i] for i in range(obj.childCount)) if c is not None]


def find(root, role=None, name=None, test=None):
    """The first object under `root` (breadth first) with the role, name and test given."""
    queue = [root]
    while queue:
        obj = queue.pop(0)
        if (role is None or obj.getRole() == role) and (name is None or obj.name == name) and (
            test is None or test(obj)
        ):
            return obj
        queue.extend(children(obj))
    return None


def text_of(obj):
    return obj.queryText().getText(0, -1)


def states(obj):
    return obj.getState()


def press(obj):
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "click" not in names:
        fail(f"{obj.name!r} has no click action: {names}")
    action.doAction(names.index("click"))


# What a screen reader hears: every event, with the object's role and name at the time.
heard = []


def hear(event):
    data = event.any_data
    try:
        role, name = event.source.getRoleName(), event.source.name
        if event.type.startswith("object:property-change:accessible-value"):
            data = event.source.queryValue().currentValue
    except Exception:  # the object is gone by now; the event still says what it was
        role, name = "?", "?"
    heard.append((event.type, role, name, event.detail1, data))


pyatspi.Registry.registerEventListener(
    hear,
    "object:text-changed",
    "object:property-change:accessible-name",
    "object:property-change:accessible-value",
    "object:state-changed:focused",
    "window:create",
    "window:activate",
    "window:destroy",
)

desktop = pyatspi.Registry.getDesktop(0)


def on_bus():
    return find(desktop, pyatspi.ROLE_APPLICATION, "brannock-patch")


def shown(count):
    """True when `count` main windows are on the display."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Brannock v1.01 Patch$"],
                           capture_output=True, text=True).stdout.split()
    return len(found) == count


def focus_main_window():
    """Gives the main window the keyboard, through the window manager when there is one."""
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                             "^Brannock v1.01 Patch$"], capture_output=True, text=True).stdout.split()
    if not window:
        fail("no main window on the display")
    if subprocess.run(["xdotool", "windowactivate", "--sync", window[-1]],
                      capture_output=True).returncode != 0:
        subprocess.run(["xdotool", "windowfocus", "--sync", window[-1]], capture_output=True)


def apps_on_bus():
    return [a for a in children(desktop) if a.name == "brannock-patch"]


# Started in the archive's folder, where the open-file dialog lists it, while the session's
# switch is off: the program keeps off the bus.
app_process = subprocess.Popen([program], cwd=os.path.dirname(archive))
wait_for("window on the display", lambda: shown(1))
pump(1)
if apps_on_bus():
    fail("the program is on the bus with the switch off")
# Another, told to keep off.
quiet = subprocess.Popen([program], env=dict(os.environ, NO_AT_BRIDGE="1"))
wait_for("second window on the display", lambda: shown(2))

# A screen reader turns the session's switch on as it starts; the program that runs sees
# it and comes on the bus, the other keeps off.
session = Gio.bus_get_sync(Gio.BusType.SESSION)
session.call_sync(
    "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
    GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
    None, Gio.DBusCallFlags.NONE, -1, None)
app = wait_for("application on the bus", on_bus)
pump(1)
if len(apps_on_bus()) != 1:
    fail("the program told to keep off is on the bus")
quiet.terminate()
quiet.wait(10)
main = wait_for("main window", lambda: find(app, pyatspi.ROLE_FRAME, "Brannock v1.01 Patch"))
print(f"found {app.name!r} with {main.getRoleName()} {main.name!r}")

install = find(main, pyatspi.ROLE_PUSH_BUTTON, "Install")
# "&" marks the next character, here the blank, as the access key; the marker goes.
credits = find(main, pyatspi.ROLE_PUSH_BUTTON, "Change log  Credits")
if not install or not credits:
    fail(f"buttons: {[(c.getRoleName(), c.name) for c in children(main)]}")
status = find(main, pyatspi.ROLE_LABEL, test=lambda o: text_of(o).startswith("Status:"))
bar = find(main, pyatspi.ROLE_PROGRESS_BAR)
if not status or not bar:
    fail("no status line or no progress bar")
if text_of(status) != "Status: Idle":
    fail(f"status reads {text_of(status)!r}")
value = bar.queryValue()
print(f"status {text_of(status)!r}, bar {value.currentValue} of {value.minimumValue}..{value.maximumValue}")
if value.currentValue != value.minimumValue or value.maximumValue <= value.minimumValue:
    fail("the bar does not start empty")
for button in (install, credits):
    s = states(button)
    if not (s.contains(pyatspi.STATE_ENABLED) and s.contains(pyatspi.STATE_FOCUSABLE)
            and s.contains(pyatspi.STATE_SHOWING)):
        fail(f"{button.name!r} is not an enabled, focusable, showing button")

# The magnifier's part: the button lies inside its window on the screen, and taking the
# focus is heard.
frame_box = main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
button_box = install.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
if not (button_box.width > 0 and frame_box.x <= button_box.x and
        button_box.x + button_box.width <= frame_box.x + frame_box.width and
        frame_box.y <= button_box.y and
        button_box.y + button_box.height <= frame_box.y + frame_box.height):
    fail(f"Install at {button_box} is not inside its window at {frame_box}")
install.queryComponent().grabFocus()
wait_for("focus on Install", lambda: states(install).contains(pyatspi.STATE_FOCUSED), 10)
pump(0.3)
if not any(t.startswith("object:state-changed:focused") and n == "Install" and d == 1
           for t, _, n, d, _ in heard):
    fail("the focus on Install was not announced")

# Keys reach the screen reader before the program takes them (its key echo, its commands).
keys = []


def hear_key(event):
    keys.append((event.type, event.id, event.event_string))
    return False  # not one of its commands: the program takes the key


pyatspi.Registry.registerKeystrokeListener(
    hear_key, mask=pyatspi.allModifiers(),
    kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True)
focus_main_window()
subprocess.run(["xdotool", "key", "--delay", "50", "shift+Tab", "Tab"])
wait_for("keys heard", lambda: len([k for k in keys if k[1] == 0xFF09]) >= 2, 10)
print(f"keys heard: {[(hex(key), text) for _, key, text in keys]}")
wait_for("focus back on Install", lambda: states(install).contains(pyatspi.STATE_FOCUSED), 10)

# Install: the open-file dialog comes; its text box takes the path; OK starts the run.
press(install)
dialog = wait_for("open-file dialog", lambda: find(app, pyatspi.ROLE_DIALOG, "Open"))
entry = find(dialog, pyatspi.ROLE_ENTRY)
ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
if not entry or not ok:
    fail(f"open-file dialog: {[(c.getRoleName(), c.name) for c in children(dialog)]}")
print(f"open-file dialog: text box {entry.name!r}, lists "
      f"{[c.name for c in children(dialog) if c.getRole() == pyatspi.ROLE_LIST]}")
if not states(dialog).contains(pyatspi.STATE_MODAL):
    fail("the open-file dialog is not modal")
labels = [r.getTarget(0).name for r in entry.getRelationSet()
          if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
if labels != ["File name:"]:
    fail(f"the text box is labelled by {labels}")
pump(0.3)  # what was said as it came, heard while it is there
# Choosing the file in the list puts its name into the box, as a click on it does.
files = find(dialog, pyatspi.ROLE_LIST)
item = find(files, pyatspi.ROLE_LIST_ITEM, os.path.basename(archive))
if not item:
    fail(f"the file list holds {[c.name for c in children(files)]}")
entry.queryEditableText().setTextContents("")
files.querySelection().selectChild(item.getIndexInParent())
wait_for("the chosen name in the box", lambda: text_of(entry) == item.name, 10)
if not states(item).contains(pyatspi.STATE_SELECTED):
    fail("the chosen file is not selected")
entry.queryEditableText().setTextContents(archive)
if text_of(entry) != archive or entry.queryText().caretOffset != len(archive):
    fail(f"the text box reads {text_of(entry)!r}, caret at {entry.queryText().caretOffset}")
pump(0.3)
# The box held the name the dialog starts with; what is heard is what went in beside it.
if not any(t.startswith("object:text-changed:insert") and role == "entry" and data and
           data in archive for t, role, _, _, data in heard):
    fail("the path was not heard going into the text box")
press(ok)

wait_for("Status: Done", lambda: text_of(status) == "Status: Done", 120)
pump(0.5)
said = [data for t, role, _, _, data in heard
        if t.startswith("object:text-changed:insert") and role == "label"]
print(f"the status line said: {[s for s in said if s.startswith('Status:')]}")
for line in ("Status: Unpacking Brannock_Scripts.pbo", "Status: Packing Brannock_Scripts.pbo",
             "Status: Done"):
    if line not in said:
        fail(f"{line!r} was not announced")
values = [data for t, role, _, _, data in heard
          if t.startswith("object:property-change:accessible-value") and role == "progress bar"]
print(f"the bar moved {len(values)} times, up to {max(values, default=None)}, "
      f"and stands at {value.currentValue} of {value.maximumValue}")
if not values or max(values) != value.maximumValue or value.currentValue != value.maximumValue:
    fail("the bar was not heard reaching its end")
if not any(t.startswith("window:create") and n == "Open" for t, _, n, _, _ in heard):
    fail("the open-file dialog's coming was not announced")

# The credits dialog, by its button's action: the change log is its scrolling text's.
press(credits)
about = wait_for("credits dialog", lambda: find(app, pyatspi.ROLE_DIALOG, "Change log & Credits"))
if not states(about).contains(pyatspi.STATE_MODAL) or states(main).contains(
        pyatspi.STATE_SENSITIVE):
    fail("the credits dialog is not modal over the main window")
with open(changelog_path, encoding="utf-8", errors="replace") as f:
    changelog = f.read().replace("\r\n", "\n").strip()
log = wait_for("change log text", lambda: find(
    about, pyatspi.ROLE_LABEL, test=lambda o: text_of(o).replace("\r\n", "\n").strip() == changelog))
print(f"the change log reads {len(text_of(log))} characters: {text_of(log)[:40]!r}...")
# Read as a screen reader reads on: by lines and words.
reading = log.queryText()
first_line = reading.getStringAtOffset(0, pyatspi.TEXT_GRANULARITY_LINE)[0]
word = reading.getStringAtOffset(10, pyatspi.TEXT_GRANULARITY_WORD)[0]
if first_line.rstrip("\r\n") != changelog.split("\n")[0] or word != "v1.01 ":
    fail(f"the change log reads {first_line!r} as its first line, {word!r} as a word")
link = find(about, pyatspi.ROLE_LINK)
if not link or link.queryHyperlink().getURI(0) != "http://www.example.com/brannock/":
    fail("no link with the web address")
press(find(about, pyatspi.ROLE_PUSH_BUTTON, "OK"))
wait_for("credits dialog to close", lambda: not find(app, pyatspi.ROLE_DIALOG), 10)
wait_for("main window enabled again", lambda: states(main).contains(pyatspi.STATE_SENSITIVE), 10)
pump(0.3)
if not any(t.startswith("window:destroy") and data == "Change log & Credits"
           for t, _, _, _, data in heard):
    fail("the credits dialog's going was not announced")

# A file that is no archive: the error boxes come as alerts, their text is read, and OK
# on each closes it.
press(install)
dialog = wait_for("open-file dialog", lambda: find(app, pyatspi.ROLE_DIALOG, "Open"))
find(dialog, pyatspi.ROLE_ENTRY).queryEditableText().setTextContents(not_an_archive)
press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"))
said = []
while len(said) < 2:
    box = wait_for("error box", lambda: find(app, pyatspi.ROLE_ALERT, test=lambda o: not said or
                                             text_of(find(o, pyatspi.ROLE_LABEL)) != said[-1]))
    said.append(text_of(find(box, pyatspi.ROLE_LABEL)))
    if not states(box).contains(pyatspi.STATE_MODAL):
        fail(f"the box {box.name!r} is not modal")
    press(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
print(f"error boxes: {said}")
if "Errorcode=2" not in said[-1]:
    fail("the installer's box does not give the unpacking's code")
wait_for("the boxes to close", lambda: not find(app, pyatspi.ROLE_ALERT), 10)

# The program ends as a user ends it, with Alt+F4, and with status 0.
focus_main_window()
subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
try:
    code = app_process.wait(20)
except subprocess.TimeoutExpired:
    app_process.kill()
    fail("Alt+F4 did not end the program")
if code != 0:
    fail(f"exit status {code}")
print("screen reader: passed")
