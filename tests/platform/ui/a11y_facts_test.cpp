// What a screen reader is told about each window: kinds, names and states, read headless.
#include "a11y/window_facts.h"
#include "stdctl_test_support.h"

#include <gtest/gtest.h>

using namespace stdctl_test;
using platform::a11y::Describe;
using platform::a11y::Kind;
using platform::a11y::WindowFacts;

namespace {

// Uses EXPECT because an ASSERT can't return from a function that has a result. If Describe fails,
// the test goes on with default facts and its own checks show what is missing.
WindowFacts FactsOf(HWND window) {
    WindowFacts facts;
    EXPECT_TRUE(Describe(window, &facts));
    return facts;
}

// A class of the program's own, which says nothing of what it is.
const char* OwnClass() {
    // The static runs the registration once per process and keeps its result. A second
    // RegisterClassExA with the same name would fail, and several rows of a table call this
    // function.
    static bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "A11yTestOwnControl";
        return RegisterClassExA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return "A11yTestOwnControl";
}

TEST(A11yFacts, NamesLoseTheAccessKeyMarker) {
    // A doubled marker stands for one real ampersand, and a marker at the very end goes although
    // no character follows it.
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        // The marker makes the blank after it the access key; the marker goes, the blank stays.
        {"Change log & Credits", "Change log  Credits"},
        {"&Install", "Install"},
        {"Fish && Chips", "Fish & Chips"},
        {"End&", "End"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::a11y::StripMnemonic(c.text), c.name) << c.text;
}

TEST(A11yFacts, AddressesAreThoseALinkOpens) {
    for (const char* yes : {"http://www.example.com/brannock/", "HTTPS://x.org", "mailto:a@b.c",
                            "www.example.com", "ftp://host/file"})
        EXPECT_TRUE(platform::a11y::LooksLikeAddress(yes)) << yes;
    // Refused are a scheme with nothing after it, an address that starts later in the text, and
    // one with a blank inside.
    for (const char* no : {"Status: Idle", "http://", "see http://x.org", "http://a b", ""})
        EXPECT_FALSE(platform::a11y::LooksLikeAddress(no)) << no;
}

TEST(A11yFacts, EachClassGivesItsKindAndName) {
    Host host;
    // A button's or static's style decides its kind, and SS_NOPREFIX keeps the ampersand in the
    // name. The text of an SS_BITMAP static names a resource, so it isn't read out. For a class of
    // the program's own, an address with WS_TABSTOP makes a link, other text a label, and no text
    // a panel.
    struct Case {
        const char* className;
        const char* text;
        DWORD style;
        Kind kind;
        const char* name;
    } cases[] = {
        {"BUTTON", "Change log & Credits", BS_PUSHBUTTON, Kind::PushButton, "Change log  Credits"},
        {"BUTTON", "&Options", BS_GROUPBOX, Kind::GroupBox, "Options"},
        {"BUTTON", "&Keep", 0x3 /* BS_AUTOCHECKBOX */, Kind::CheckBox, "Keep"},
        {"STATIC", "&Name:", SS_LEFT, Kind::Label, "Name:"},
        {"STATIC", "A & B", SS_LEFT | SS_NOPREFIX, Kind::Label, "A & B"},
        {"STATIC", "#104", SS_BITMAP, Kind::Image, ""},
        {"msctls_progress32", "", 0, Kind::ProgressBar, ""},
        {"LISTBOX", "", 0, Kind::List, ""},
        {OwnClass(), "http://www.example.com/brannock/", WS_TABSTOP, Kind::Link,
         "http://www.example.com/brannock/"},
        {OwnClass(), "Change Log\r\n1.01: ...", 0, Kind::Label, "Change Log\r\n1.01: ..."},
        {OwnClass(), "", 0, Kind::Panel, ""},
    };
    for (const Case& c : cases) {
        // The rows share one host, so a control is described while the ones added before it are
        // still its siblings.
        WindowFacts facts = FactsOf(host.Add(c.className, c.text, c.style, 1, {0, 0, 50, 20}));
        EXPECT_EQ(facts.kind, c.kind) << c.className << " " << c.text;
        EXPECT_EQ(facts.name, c.name) << c.className << " " << c.text;
    }
}

TEST(A11yFacts, AnEditIsNamedByTheLabelBeforeIt) {
    Host host;
    HWND label = host.Add("STATIC", "File &name:", SS_LEFT, -1, {10, 10, 100, 20});
    HWND edit = host.Add("EDIT", "/tmp/a.pbo", WS_TABSTOP, 2, {10, 20, 100, 32});
    HWND list = host.Add("LISTBOX", "", 0, 3, {10, 40, 100, 90});
    // The edit's own text is its content and goes to `text`; the name comes from the static added
    // just before it, without the marker.
    WindowFacts facts = FactsOf(edit);
    EXPECT_EQ(facts.kind, Kind::Edit);
    EXPECT_EQ(facts.name, "File name:");
    EXPECT_EQ(facts.text, "/tmp/a.pbo");
    EXPECT_TRUE(facts.focusable);
    EXPECT_EQ(facts.labelledBy, label);
    // The relation can be read from both ends: the edit points at its label and the label at its
    // edit.
    EXPECT_EQ(FactsOf(label).labelFor, edit);
    // The window before the list is the edit, and the search doesn't go on past it to the label.
    facts = FactsOf(list);
    EXPECT_EQ(facts.name, ""); // the window before it is no label
    EXPECT_EQ(facts.labelledBy, nullptr);
}

TEST(A11yFacts, StatesFollowTheWindow) {
    Host host;
    HWND ok = host.Add("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, {0, 0, 50, 20});
    HWND label = host.Add("STATIC", "Status: Idle", SS_LEFT, 2, {0, 30, 100, 40});
    WindowFacts facts = FactsOf(ok);
    EXPECT_TRUE(facts.isDefault && facts.enabled && facts.visible && facts.showing);
    // Unlike the button, the label was made without WS_TABSTOP.
    EXPECT_FALSE(FactsOf(label).focusable);

    SetFocus(ok);
    EXPECT_TRUE(FactsOf(ok).focused);
    EnableWindow(label, FALSE);
    EXPECT_FALSE(FactsOf(label).enabled);
    // Hiding the host leaves the label's own visible style set. So `visible` stays true, while
    // `showing`, which also depends on the parents, turns false.
    ShowWindow(host.window(), SW_HIDE);
    facts = FactsOf(label);
    EXPECT_TRUE(facts.visible);
    EXPECT_FALSE(facts.showing);

    // Screen rectangles: the child at its parent's client origin.
    RECT parent{};
    GetWindowRect(host.window(), &parent);
    // The two were placed at tops 0 and 30, so the difference is 30 wherever the host stands on
    // the screen.
    EXPECT_EQ(FactsOf(label).screen.top - FactsOf(ok).screen.top, 30);
    EXPECT_GE(FactsOf(ok).screen.left, parent.left);
}

TEST(A11yFacts, AnOwnedDialogIsModalWhileItsOwnerIsDisabled) {
    Host host;
    EXPECT_EQ(FactsOf(host.window()).kind, Kind::Frame);
    // For a WS_POPUP window the parent argument names an owner, and the dialog doesn't become a
    // child of the host.
    HWND dialog = CreateWindowExA(0, "#32770", "Open", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                                  100, 100, host.window(), nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    WindowFacts facts = FactsOf(dialog);
    EXPECT_EQ(facts.kind, Kind::Dialog);
    EXPECT_EQ(facts.name, "Open");
    EXPECT_FALSE(facts.modal);
    // Nothing about the dialog itself changes here; disabling its owner is what makes it modal, so
    // the facts have to be read afresh.
    EnableWindow(host.window(), FALSE);
    EXPECT_TRUE(FactsOf(dialog).modal);
    EnableWindow(host.window(), TRUE);
    DestroyWindow(dialog);
    // Called directly, as FactsOf expects success and the window is gone by now.
    EXPECT_FALSE(Describe(dialog, &facts));
}

TEST(A11yFacts, AMessageBoxIsAnAlert) {
    Host host;
    HWND box = CreateWindowExA(0, "#32770", "Error", WS_POPUP | WS_CAPTION, 0, 0, 100, 100,
                               host.window(), nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(FactsOf(box).kind, Kind::Dialog);
    // The box was a plain dialog a moment ago; a static child with the id 0xFFFF turns it into an
    // alert. For a WS_CHILD window the menu argument carries the child's id, which is why a number
    // is cast to HMENU.
    CreateWindowExA(0, "STATIC", "Error occured during patching.", WS_CHILD | SS_NOPREFIX, 0, 0, 80,
                    20, box, reinterpret_cast<HMENU>(intptr_t{0xFFFF}), nullptr, nullptr);
    EXPECT_EQ(FactsOf(box).kind, Kind::Alert);
    // Destroying the box takes its static child with it.
    DestroyWindow(box);
}

} // namespace
