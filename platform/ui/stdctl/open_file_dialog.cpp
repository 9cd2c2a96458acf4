// GetOpenFileNameA in the classic layout: a name box, the current folder, a list of
// folders, a list of the matching files, OK and Cancel.
#include "stdctl/open_file_dialog.h"

#include "stdctl/control_procs.h"
#include "stdctl/control_util.h"
#include "stdctl/folder_listing.h"
#include "wm/dialog_template.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace platform::stdctl {
namespace {

// Kept per thread, so a call on one thread doesn't change the error another reads. RunOpenDialog
// zeroes it on entry, so FALSE with 0 means the user cancelled and FALSE with another value means
// a failure.
thread_local DWORD lastError = 0;

// State of one open dialog. It lives on RunOpenDialog's stack while the modal loop runs; the
// dialog procedure holds only a pointer to it, and `ofn` stays the caller's.
struct OpenDialog {
    OPENFILENAMEA* ofn = nullptr;
    std::string title;
    std::string folder;
    std::string filterName;
    std::string patternText; // as the filter gives it, "*.pbo;*.bak"
    std::vector<std::string> patterns;
};

// The error_code overload doesn't throw for file system errors; a path that can't be examined
// counts as not being a folder.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string CurrentFolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    return error || folder.empty() ? std::string("/") : folder;
}

// "/maps/a" gives "/maps" and "/a" gives "/", not an empty string. A path without a slash gives an
// empty string, which IsFolder then rejects.
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The filter pair that nFilterIndex picks: 1 is the first pair, as is 0 (no custom filter
// here). Without a filter, every file is listed.
void PickFilter(OpenDialog& d) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The filter is a run of zero-terminated strings, description then pattern, closed by an empty
    // string. "Maps\0*.pbo\0\0" yields the one pair ("Maps", "*.pbo"). A null filter yields no
    // pairs.
    for (const char* at = d.ofn->lpstrFilter; at && *at;) {
        const char* pattern = at + std::strlen(at) + 1;
        pairs.emplace_back(at, pattern);
        // An empty pattern may already be the closing zero of the list, so stepping over it could
        // read past the caller's buffer. The pair stays in the list with its empty pattern, and
        // picking it falls back to "*" below.
        if (!*pattern) break;
        at = pattern + std::strlen(pattern) + 1;
    }
    DWORD index = d.ofn->nFilterIndex > 0 ? d.ofn->nFilterIndex - 1 : 0;
    // An index past the last pair picks the first one.
    if (index >= pairs.size()) index = 0;
    if (!pairs.empty() && !pairs[index].second.empty()) {
        d.filterName = pairs[index].first;
        d.patternText = pairs[index].second;
    } else {
        d.filterName = "All files";
        d.patternText = "*";
    }
    d.patterns = SplitPatterns(d.patternText);
}

void SetItemText(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextA(dialog, id, text.c_str());
}

std::string ItemText(HWND dialog, int id) {
    return WindowText(GetDlgItem(dialog, id));
}

void SelectName(HWND dialog) {
    HWND edit = GetDlgItem(dialog, kOpenFileNameEdit);
    // 0 to -1 selects the whole text, so the next key typed replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

// The folder as it fits on one line of `label`: leading folders give way to "...".
std::string FitFolder(HWND label, const std::string& folder) {
    HDC dc = GetDC(label);
    if (!dc) return folder;
    std::string shown = folder;
    {
        // The inner block ends the font selection before ReleaseDC gives the DC back.
        auto font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
        Selection select(dc, ControlFont(font));
        LONG width = ClientRect(label).right;
        auto fits = [&](const std::string& text) {
            SIZE size{0, 0};
            GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
            return size.cx <= width;
        };
        size_t cut = 0;
        // Each round cuts at the next slash: "/home/user/maps" becomes ".../user/maps", then
        // ".../maps". When no slash is left the last form stays, even if it is still too wide.
        while (!fits(shown)) {
            cut = folder.find('/', cut + 1);
            if (cut == std::string::npos) break;
            shown = "..." + folder.substr(cut);
        }
    }
    ReleaseDC(label, dc);
    return shown;
}

void FillLists(HWND dialog, const OpenDialog& d) {
    HWND label = GetDlgItem(dialog, kOpenFolderText);
    SetWindowTextA(label, FitFolder(label, d.folder).c_str());
    // Rebuilds both lists from d.folder and d.patterns, so callers must update those two fields
    // first.
    FolderListing listing = ListFolder(d.folder, d.patterns);
    HWND folders = GetDlgItem(dialog, kOpenFolderList);
    HWND files = GetDlgItem(dialog, kOpenFileList);
    SendMessageA(folders, LB_RESETCONTENT, 0, 0);
    SendMessageA(files, LB_RESETCONTENT, 0, 0);
    // The root has no parent, so it gets no ".." row.
    if (d.folder != "/") SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    for (const std::string& name : listing.folders)
        SendMessageA(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    for (const std::string& name : listing.files)
        SendMessageA(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Entering a folder puts the active pattern back in the name box, replacing a folder name that was
// typed there. Accepting that text again only filters the list.
void ChangeFolder(HWND dialog, OpenDialog& d, const std::string& folder) {
    d.folder = folder;
    FillLists(dialog, d);
    SetItemText(dialog, kOpenFileNameEdit, d.patternText);
    SelectName(dialog);
}

void OpenSelectedFolder(HWND dialog, OpenDialog& d) {
    HWND folders = GetDlgItem(dialog, kOpenFolderList);
    auto index = static_cast<int>(SendMessageA(folders, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL answers -1 when nothing is selected.
    if (index < 0) return;
    auto length = SendMessageA(folders, LB_GETTEXTLEN, index, 0);
    if (length < 0) return;
    // LB_GETTEXT also writes a closing zero, so the buffer has one byte more than the text; the
    // resize below drops it again.
    std::string name(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(folders, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name.data()));
    name.resize(static_cast<size_t>(length));
    std::string target = ResolvePath(d.folder, name);
    // A folder that has disappeared since the list was filled leaves the dialog as it is.
    if (IsFolder(target)) ChangeFolder(dialog, d, target);
}

// MessageBoxA returns only once the box is closed, so the name is selected for correction
// afterwards and the dialog stays open.
void Refuse(HWND dialog, const OpenDialog& d, const std::string& text) {
    MessageBoxA(dialog, text.c_str(), d.title.c_str(), MB_OK | MB_ICONWARNING);
    SelectName(dialog);
}

// Hands the chosen path to the caller; false (with the error set) when it does not fit.
bool Deliver(OpenDialog& d, const std::string& path) {
    OPENFILENAMEA& ofn = *d.ofn;
    // The closing zero counts too: a path of 10 bytes needs nMaxFile to be at least 11.
    if (path.size() + 1 > ofn.nMaxFile) {
        lastError = FNERR_BUFFERTOOSMALL;
        // As the platform does, the first two bytes then hold the size that is needed.
        if (ofn.nMaxFile >= 2) {
            // The size is reported in 16 bits, so larger needs are capped at 65535.
            auto needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &needed, sizeof(needed));
        }
        return false;
    }
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    // For "/maps/a.pbo" the name starts at 6 and the dot is at 7, so the extension offset is 8. In
    // "/v1.2/readme" the last dot lies before the name and doesn't count, so the offset is the
    // length, 12. Without a slash, npos + 1 wraps to 0, the start of the path.
    size_t nameStart = path.find_last_of('/') + 1;
    size_t dot = path.find_last_of('.');
    ofn.nFileOffset = static_cast<WORD>(nameStart);
    // The extension's offset; without one, the offset of the closing zero; a name that
    // ends in "." gives 0.
    if (dot == std::string::npos || dot < nameStart)
        ofn.nFileExtension = static_cast<WORD>(path.size());
    else
        ofn.nFileExtension = dot + 1 == path.size() ? 0 : static_cast<WORD>(dot + 1);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        std::string name = path.substr(nameStart);
        // Unlike the full path, a title that is too long is cut to fit and the call still
        // succeeds. One byte is kept for the closing zero.
        size_t n = std::min<size_t>(name.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, name.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    return true;
}

// OK with the name box's text: a pattern filters, a folder is entered, a file ends the
// dialog, and a wrong name is answered with a box.
void Accept(HWND dialog, OpenDialog& d) {
    std::string typed = ItemText(dialog, kOpenFileNameEdit);
    // Only trailing spaces are dropped; a name that is empty after that leaves the dialog open
    // without a message.
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    if (typed.empty()) return;
    // Wildcards are tested before the text is treated as a path, so "*.bak" relists the current
    // folder and is never returned as a file name.
    if (typed.find_first_of("*?") != std::string::npos) {
        d.patternText = typed;
        d.patterns = SplitPatterns(typed);
        FillLists(dialog, d);
        SelectName(dialog);
        return;
    }
    // The name is taken as typed: the file system matches it, exactly on a case-sensitive
    // one, so a name that differs in case from the file there is not that file.
    std::string path = ResolvePath(d.folder, typed);
    // This must precede the file checks: a folder also passes Exists and would otherwise be
    // returned as the chosen file.
    if (IsFolder(path)) {
        ChangeFolder(dialog, d, path);
        return;
    }
    DWORD flags = d.ofn->Flags;
    // OFN_FILEMUSTEXIST implies the folder check as well, so a wrong folder is reported as a path
    // error rather than a missing file. With neither flag set, a name that doesn't exist is
    // accepted.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(ParentOf(path))) {
        Refuse(dialog, d,
               path + "\r\nPath not found.\r\nPlease verify the correct path was given.");
        return;
    }
    if ((flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
        Refuse(dialog, d,
               path + "\r\nFile not found.\r\nPlease verify the correct file name was given.");
        return;
    }
    // The dialog closes even if the path doesn't fit. The result is then FALSE, and the error that
    // Deliver set tells this apart from Cancel.
    EndDialog(dialog, Deliver(d, path) ? TRUE : FALSE);
}

INT_PTR CALLBACK OpenDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the property, and commands can arrive before that, hence
    // the check in WM_COMMAND.
    auto* d = static_cast<OpenDialog*>(GetPropA(dialog, kStateProperty));
    switch (message) {
    case WM_INITDIALOG: {
        d = reinterpret_cast<OpenDialog*>(lParam);
        SetPropA(dialog, kStateProperty, d);
        SetItemText(dialog, kOpenFilterText, d->filterName);
        FillLists(dialog, *d);
        const char* initial = d->ofn->lpstrFile;
        // lpstrFile is input as well as output: a name already in the caller's buffer is offered
        // first, otherwise the pattern is shown.
        SetItemText(dialog, kOpenFileNameEdit, initial && *initial ? initial : d->patternText);
        SelectName(dialog);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        if (!d) return FALSE;
        WORD id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        if (id == IDOK) {
            // Enter sends IDOK without moving the focus, so in the folder list it opens the
            // selected folder instead of accepting the name box.
            if (GetFocus() == GetDlgItem(dialog, kOpenFolderList))
                OpenSelectedFolder(dialog, *d);
            else
                Accept(dialog, *d);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, FALSE);
        } else if (id == kOpenFolderList && code == LBN_DBLCLK) {
            OpenSelectedFolder(dialog, *d);
        } else if (id == kOpenFileList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            HWND files = GetDlgItem(dialog, kOpenFileList);
            auto index = static_cast<int>(SendMessageA(files, LB_GETCURSEL, 0, 0));
            auto length = SendMessageA(files, LB_GETTEXTLEN, index, 0);
            // With no selection the index is -1, and the message is treated as handled without
            // touching the name box.
            if (index < 0 || length < 0) return TRUE;
            std::string name(static_cast<size_t>(length) + 1, '\0');
            SendMessageA(files, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name.data()));
            name.resize(static_cast<size_t>(length));
            // Accept reads the name box, so the name must be there before a double click calls it.
            SetItemText(dialog, kOpenFileNameEdit, name);
            if (code == LBN_DBLCLK) Accept(dialog, *d);
        }
        return TRUE;
    }
    case WM_CLOSE:
        EndDialog(dialog, FALSE);
        return TRUE;
    case WM_DESTROY:
        // The property points at RunOpenDialog's local state and must not outlast the dialog.
        RemovePropA(dialog, kStateProperty);
        return FALSE;
    }
    return FALSE;
}

wm::DialogTemplate OpenDialogTemplate(const std::string& title) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    // Without LBS_NOTIFY the lists wouldn't send the selection and double-click codes that
    // OpenDialogProc waits for.
    constexpr DWORD kList = kChild | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY;
    wm::DialogTemplate t;
    t.style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.width = 264;
    t.height = 134;
    t.caption = title;
    t.centerOnOwner = true;
    // Positions and sizes are in dialog units, and the order of the entries is the Tab order.
    // SS_NOPREFIX makes an "&" in a folder or filter name show as itself. The plain labels share
    // the id -1 because no code looks them up.
    t.controls = {
        {"File name:", -1, "STATIC", kChild | SS_LEFT | SS_NOPREFIX, 6, 6, 90, 9, 0},
        {"", kOpenFileNameEdit, "EDIT", kChild | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 96, 12,
         WS_EX_CLIENTEDGE},
        {"", kOpenFileList, "LISTBOX", kList, 6, 32, 96, 68, WS_EX_CLIENTEDGE},
        {"Folders:", -1, "STATIC", kChild | SS_LEFT | SS_NOPREFIX, 110, 6, 92, 9, 0},
        {"", kOpenFolderText, "STATIC", kChild | SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9, 0},
        {"", kOpenFolderList, "LISTBOX", kList, 110, 32, 92, 68, WS_EX_CLIENTEDGE},
        {"List files of type:", -1, "STATIC", kChild | SS_LEFT | SS_NOPREFIX, 6, 104, 96, 9, 0},
        {"", kOpenFilterText, "STATIC", kChild | SS_LEFT | SS_NOPREFIX, 6, 114, 196, 9, 0},
        {"OK", IDOK, "BUTTON", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 208, 6, 50, 14, 0},
        {"Cancel", IDCANCEL, "BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, 208, 24, 50, 14, 0},
    };
    return t;
}

BOOL RunOpenDialog(OPENFILENAMEA* ofn) {
    lastError = 0;
    if (!ofn) return FALSE;
    // The size is checked before any other field is read, since a shorter structure may not
    // contain them all.
    if (ofn->lStructSize < sizeof(OPENFILENAMEA)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    OpenDialog d;
    d.ofn = ofn;
    d.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : "Open";
    PickFilter(d);
    // A relative initial folder is resolved against the current one. If none is given, or it isn't
    // a folder, the dialog starts in the current folder.
    std::string initial =
        ofn->lpstrInitialDir ? ResolvePath(CurrentFolder(), ofn->lpstrInitialDir) : std::string();
    d.folder = !initial.empty() && IsFolder(initial) ? initial : CurrentFolder();

    // `d` can be passed by address because this call returns only after the dialog has ended.
    INT_PTR result = wm::RunModalDialog(OpenDialogTemplate(d.title), ofn->hInstance, ofn->hwndOwner,
                                        OpenDialogProc, reinterpret_cast<LPARAM>(&d));
    // -1 means that the dialog could not be run, which is different from the FALSE of a cancelled
    // one.
    if (result == -1) {
        lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    return result == TRUE ? TRUE : FALSE;
}

} // namespace
} // namespace platform::stdctl

WIN32_EXTERN_C BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    try {
        return platform::stdctl::RunOpenDialog(ofn);
    } catch (...) {
        platform::stdctl::lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
}

WIN32_EXTERN_C DWORD WINAPI CommDlgExtendedError(void) {
    return platform::stdctl::lastError;
}
