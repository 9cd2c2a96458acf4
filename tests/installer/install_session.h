// Runs the real main window headless and answers what it opens: the test clicks Install,
// answers the open-file dialog, closes every message box, and closes the window when the
// run is over. Records the status texts, the boxes, and the window's state at the end.
#pragma once

#include <string>
#include <vector>

#include "win32.h"

struct MessageBoxSeen {
    std::string caption;
    std::string text;
};

struct SessionScript {
    // The path typed into the open-file dialog; empty: the dialog is cancelled. A dialog
    // that refuses the path and stays open is cancelled then.
    std::string choose;
    // Posts a second Install command while the open-file dialog is up.
    bool clickInstallAgain = false;
    // Skips the click on Install: the window is only looked at and closed.
    bool install = true;
    // Keys pressed in the main window before anything else.
    std::vector<UINT> keysFirst;
};

struct SessionResult {
    std::vector<std::string> statuses; // every WM_SETTEXT on the status label, in order
    std::vector<MessageBoxSeen> boxes;
    int openFileDialogs = 0; // each dialog counted once, however often it is answered
    // The main window when the test first saw it, and when it closed it.
    std::string firstStatus, firstPercent;
    bool firstStatusEnabled = true, firstPercentEnabled = true;
    LRESULT firstPosition = -1;
    std::string lastStatus, lastPercent;
    bool lastStatusEnabled = true, lastPercentEnabled = true;
    LRESULT lastPosition = -1;
    bool stillOpenAfterKeys = false;
    SIZE bannerSize{0, 0}; // the client area of the banner picture control
};

SessionResult RunMainWindow(const SessionScript& script);

// Answers modal dialogs with the message boxes' texts recorded, for calls made outside the
// main window; returns what it saw once the call is done.
std::vector<MessageBoxSeen> AnswerBoxesDuring(void (*call)(void*), void* context);
