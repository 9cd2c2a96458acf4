// Windows, messages, dialogs, controls, message boxes, cursors and icons.
#pragma once

#include "win32/types.h"

// Gives the program its windows, controls and dialogs as plain C declarations, with the numbers
// that travel through them. A class registered with RegisterClassExA ties a name to a WNDPROC, and
// CreateWindowExA makes windows of that name. Input then flows from the queue through GetMessageA
// or PeekMessageA, TranslateMessage and DispatchMessageA to that procedure, which hands what it
// doesn't treat to DefWindowProcA. SendMessageA is the direct way to a procedure, without the
// queue. Modal dialogs run inside DialogBoxParamA, with a DLGPROC answering messages until
// EndDialog supplies the result.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// LRESULT and INT_PTR are both intptr_t, so this is the same type as WNDPROC to the compiler and a
// mix-up compiles silently. The meaning differs: a dialog procedure answers whether it handled the
// message, and leaves a message's own result in DWLP_MSGRESULT.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- messages ----
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_CAPTURECHANGED 0x0215
// The wheel distance sits in the high word of wParam and is signed, while HIWORD yields an
// unsigned WORD: one notch back, -120, reads as 65416 until it is cast to short.
#define WM_MOUSEWHEEL 0x020A
#define WM_PASTE 0x0302
// Private messages start here; the system and control messages in this header lie below 0x0400, so
// a class's own numbers from WM_USER up don't collide with them.
#define WM_USER 0x0400

// These arrive in the wParam of WM_SYSCOMMAND, whose low four bits the platform keeps for itself.
// Mask before comparing: 0xF063 & 0xFFF0 gives 0xF060, SC_CLOSE.
#define SC_MINIMIZE 0xF020
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

#define ICON_SMALL 0
#define ICON_BIG 1
#define WM_SETICON 0x0080

// Hit-test results.
#define HTERROR (-2)
// Negative hit-test results need a signed comparison. WM_SETCURSOR carries the result in the low
// word of lParam, where LOWORD turns -1 into 65535, so cast that word to short first.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1

// Key state in mouse messages' wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
// Key numbers are not characters: 0x25 is also the code of "%", and VK_DELETE, 0x2E, that of ".".
// Compare VK_ values with the wParam of WM_KEYDOWN, and characters with that of WM_CHAR.
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F4 0x73

// Dialog codes of WM_GETDLGCODE.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- window styles ----
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
// Two bits, WS_BORDER | WS_DLGFRAME. A plain "style & WS_CAPTION" is also nonzero for a window
// with just a border, so compare the masked value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The bit concerns keyboard
// navigation on a control in a dialog and the title bar buttons on a framed window, so look at the
// kind of window before testing it.
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u

#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_CLIENTEDGE 0x00000200u

// The low 16 bits of a style belong to the window's class, so the same number recurs with other
// meanings: 0x80 is DS_MODALFRAME, SS_NOPREFIX or ES_AUTOHSCROLL.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_CENTER 0x0800L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_PARENTDC 0x0080
#define CS_GLOBALCLASS 0x4000

#define CW_USEDEFAULT ((int)0x80000000)

// Button styles and messages.
#define BS_PUSHBUTTON 0x0
// Button kinds are numbers, not flags: BS_GROUPBOX (7) also has the bit of BS_DEFPUSHBUTTON (1),
// so a bit test would take a group box for a default button.
#define BS_DEFPUSHBUTTON 0x1
#define BS_GROUPBOX 0x7
// Notification codes come in the high word of WM_COMMAND's wParam with the control id in the low
// word. They repeat between control kinds (STN_CLICKED is 0 too), so the id has to be checked as
// well.
#define BN_CLICKED 0
#define BM_CLICK 0x00F5

// Static styles.
#define SS_LEFT 0x0
#define SS_CENTER 0x1
#define SS_RIGHT 0x2
#define SS_BITMAP 0xE
// Cuts the static's kind out of its style before comparison: SS_BITMAP | SS_NOTIFY is 0x10E, and
// masking with 0x1F leaves 0xE, SS_BITMAP.
#define SS_TYPEMASK 0x1F
#define SS_NOTIFY 0x100
#define SS_NOPREFIX 0x80
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0

// Edit control (the open-file dialog's name box).
#define ES_LEFT 0x0
#define ES_AUTOHSCROLL 0x80
#define EM_SETSEL 0x00B1
#define EM_GETSEL 0x00B0
#define EN_CHANGE 0x0300

// List box (the open-file dialog's lists).
#define LBS_NOTIFY 0x1
#define LBS_SORT 0x2
// With sorting, a new string lands at its sorted place, so use the index LB_ADDSTRING returns
// rather than assuming the end of the list.
#define LB_ADDSTRING 0x0180
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
// The message carries no buffer size. Ask LB_GETTEXTLEN first and provide one byte more for the
// terminating zero.
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_GETCARETINDEX 0x019F
// Index 0 is a valid item, so compare results with LB_ERR instead of testing them for truth.
#define LB_ERR (-1)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// Dialog item and command ids.
#define IDOK 1
#define IDCANCEL 2

// ---- window data ----
// As on the 64-bit platform: the fields of pointer size have GWLP_ names only and are read
// and written with GetWindowLongPtrA and SetWindowLongPtrA.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
// Offsets into the dialog's extra bytes, not field numbers: with 8-byte pointers the three slots
// start at 0, 8 and 16. Code that assumes the 32-bit spacing of 4 would overlap them.
#define DWLP_DLGPROC 8
#define DWLP_USER 16

// ---- system colours ----
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENU 4
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_ACTIVECAPTION 2
#define COLOR_CAPTIONTEXT 9

// ---- cursors and icons ----
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// The same number as IDC_IBEAM. Nothing in the value tells an icon from a cursor; the choice of
// LoadIconA or LoadCursorA does.
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// ---- show and redraw ----
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

#define PM_NOREMOVE 0x0
#define PM_REMOVE 0x1

// ---- message boxes ----
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ICONERROR 0x00000010u
// The icon is a value in bits 4 to 7, not a set of flags: 0x30 contains the bit of MB_ICONERROR,
// 0x10. Mask with 0xF0 and compare.
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_USERICON 0x00000080u
#define MB_TOPMOST 0x00040000u
#define MB_SETFOREGROUND 0x00010000u

typedef struct tagWNDCLASSEXA {
    // Set to sizeof(WNDCLASSEXA) by the caller. That is 80 bytes on x86_64 and 48 with 4-byte
    // pointers, so a written-out number would be wrong on one of them.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // By platform convention this may also hold a system colour number plus one, cast to HBRUSH:
    // COLOR_BTNFACE becomes 16. The added one keeps a null brush distinct from colour 0.
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *LPWNDCLASSEXA;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagCREATESTRUCTA {
    // The last argument of CreateWindowExA, reaching the window procedure through the lParam of
    // WM_NCCREATE and WM_CREATE. It is the usual way to hand a new window its own data.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Size and position run in the reverse order of CreateWindowExA's arguments, so fill them by
    // name; a positional initialiser in call order would swap them.
    int cy;
    int cx;
    int y;
    int x;
    // Signed, unlike the style argument: WS_POPUP makes it negative. Cast to DWORD before shifting
    // or comparing by size.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef void(CALLBACK* MSGBOXCALLBACK)(void* helpInfo);
typedef struct tagMSGBOXPARAMSA {
    UINT cbSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpszText;
    LPCSTR lpszCaption;
    DWORD dwStyle;
    LPCSTR lpszIcon;
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback;
    DWORD dwLanguageId;
} MSGBOXPARAMSA, *LPMSGBOXPARAMSA;

// ---- classes and windows ----
// What GetLastError gives when a class or window cannot be made.
#define ERROR_TLW_WITH_WSCHILD 1406      // a child window without a parent
#define ERROR_CANNOT_FIND_WND_CLASS 1407 // no class of that name to make a window of
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411 // no class of that name to describe
WIN32_EXTERN_C ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc);
WIN32_EXTERN_C BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA wc);
WIN32_EXTERN_C BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
// For a child window, menuOrId carries the control id cast to HMENU, the number that GetDlgItem
// looks for and WM_COMMAND reports.
WIN32_EXTERN_C HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                           DWORD style, int x, int y, int width, int height,
                                           HWND parent, HMENU menuOrId, HINSTANCE instance,
                                           LPVOID param);
WIN32_EXTERN_C BOOL WINAPI DestroyWindow(HWND window);
WIN32_EXTERN_C BOOL WINAPI IsWindow(HWND window);
WIN32_EXTERN_C LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
WIN32_EXTERN_C LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message,
                                              WPARAM wParam, LPARAM lParam);
WIN32_EXTERN_C LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
// Returns the previous value, which may rightly be 0. To tell that from a failure, call
// SetLastError(0) first and look at GetLastError afterwards. Replacing GWLP_WNDPROC this way
// yields the old procedure, to be called through CallWindowProcA.
WIN32_EXTERN_C LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// The result has 32 bits, enough for styles and ids; a pointer read this way would lose its upper
// half.
WIN32_EXTERN_C LONG WINAPI GetWindowLongA(HWND window, int index);
WIN32_EXTERN_C BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data);
WIN32_EXTERN_C HANDLE WINAPI GetPropA(HWND window, LPCSTR name);
WIN32_EXTERN_C HANDLE WINAPI RemovePropA(HWND window, LPCSTR name);
WIN32_EXTERN_C HWND WINAPI GetParent(HWND window);
WIN32_EXTERN_C HWND WINAPI GetDlgItem(HWND dialog, int id);
WIN32_EXTERN_C int WINAPI GetDlgCtrlID(HWND window);
WIN32_EXTERN_C BOOL WINAPI EnableWindow(HWND window, BOOL enable);
WIN32_EXTERN_C BOOL WINAPI IsWindowEnabled(HWND window);
WIN32_EXTERN_C BOOL WINAPI IsWindowVisible(HWND window);
WIN32_EXTERN_C BOOL WINAPI ShowWindow(HWND window, int command);
WIN32_EXTERN_C BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
WIN32_EXTERN_C int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
WIN32_EXTERN_C int WINAPI GetWindowTextLengthA(HWND window);
WIN32_EXTERN_C BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
WIN32_EXTERN_C BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
WIN32_EXTERN_C BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height,
                                      BOOL repaint);
WIN32_EXTERN_C BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
WIN32_EXTERN_C BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
WIN32_EXTERN_C BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
WIN32_EXTERN_C BOOL WINAPI UpdateWindow(HWND window);
WIN32_EXTERN_C HWND WINAPI SetFocus(HWND window);
WIN32_EXTERN_C HWND WINAPI GetFocus(void);
WIN32_EXTERN_C HWND WINAPI GetActiveWindow(void);
WIN32_EXTERN_C BOOL WINAPI SetForegroundWindow(HWND window);
WIN32_EXTERN_C DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId);

// ---- messages and the queue ----
WIN32_EXTERN_C LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so pointers in wParam or lParam must outlive the caller's
// frame. SendMessageA waits for the result and can take the address of a local.
WIN32_EXTERN_C BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WIN32_EXTERN_C void WINAPI PostQuitMessage(int exitCode);
WIN32_EXTERN_C BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                                        UINT remove);
// The result has three cases despite its type: 0 for WM_QUIT, -1 for an error and another value
// for a message. Loop while it is greater than 0, since a plain truth test would go on after an
// error.
WIN32_EXTERN_C BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
WIN32_EXTERN_C BOOL WINAPI TranslateMessage(const MSG* msg);
WIN32_EXTERN_C LRESULT WINAPI DispatchMessageA(const MSG* msg);
// Nonzero means the message has been dealt with; passing it on to TranslateMessage and
// DispatchMessageA would handle it twice.
WIN32_EXTERN_C BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg);

// ---- dialogs ----
WIN32_EXTERN_C INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                              DLGPROC proc, LPARAM param);
WIN32_EXTERN_C BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
WIN32_EXTERN_C LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                                  LPARAM lParam);
WIN32_EXTERN_C BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
WIN32_EXTERN_C UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
WIN32_EXTERN_C LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Turns dialog units into pixels in place: x * width / 4 and y * height / 8 of the dialog font's
// base size. With a base of 8 by 16, 40 by 14 units become 80 by 28 pixels.
WIN32_EXTERN_C BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
WIN32_EXTERN_C LONG WINAPI GetDialogBaseUnits(void);

// ---- message boxes ----
WIN32_EXTERN_C int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
WIN32_EXTERN_C int WINAPI MessageBoxIndirectA(const MSGBOXPARAMSA* params);
WIN32_EXTERN_C BOOL WINAPI MessageBeep(UINT type);

// ---- mouse, capture, cursors, icons ----
WIN32_EXTERN_C HWND WINAPI SetCapture(HWND window);
WIN32_EXTERN_C HWND WINAPI GetCapture(void);
WIN32_EXTERN_C BOOL WINAPI ReleaseCapture(void);
WIN32_EXTERN_C BOOL WINAPI GetCursorPos(LPPOINT point);
// The right and bottom edges lie outside: in a rectangle from 0 to 10, 9 is a hit and 10 is not,
// so adjoining rectangles don't both claim a point.
WIN32_EXTERN_C BOOL WINAPI PtInRect(const RECT* rect, POINT point);
WIN32_EXTERN_C HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
WIN32_EXTERN_C HCURSOR WINAPI SetCursor(HCURSOR cursor);
WIN32_EXTERN_C HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
// Loaded icons and cursors are shared; destroying one only checks the handle.
WIN32_EXTERN_C BOOL WINAPI DestroyIcon(HICON icon);
WIN32_EXTERN_C BOOL WINAPI DestroyCursor(HCURSOR cursor);
WIN32_EXTERN_C DWORD WINAPI GetSysColor(int index);
WIN32_EXTERN_C HBRUSH WINAPI GetSysColorBrush(int index);
// The top bit means the key is down, which makes the short negative; the lowest bit is the toggle
// state. Test "< 0" or "& 0x8000", because a plain truth test also accepts a toggled key that is
// up.
WIN32_EXTERN_C short WINAPI GetKeyState(int virtualKey);
