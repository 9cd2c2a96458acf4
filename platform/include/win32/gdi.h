// Drawing: device contexts over in-memory bitmaps, brushes, fonts and text, BitBlt.
#pragma once

#include "win32/types.h"

#define TRANSPARENT 1
#define OPAQUE 2

#define SRCCOPY 0x00CC0020u
#define PATCOPY 0x00F00021u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

#define DT_TOP 0x0
#define DT_LEFT 0x0
#define DT_CENTER 0x1
#define DT_RIGHT 0x2
#define DT_VCENTER 0x4
#define DT_BOTTOM 0x8
#define DT_WORDBREAK 0x10
#define DT_SINGLELINE 0x20
#define DT_EXPANDTABS 0x40
#define DT_NOCLIP 0x100
#define DT_CALCRECT 0x400
#define DT_NOPREFIX 0x800
// Prefixes are taken out as usual, but the mnemonic underline is not drawn.
#define DT_HIDEPREFIX 0x00100000

#define CLR_INVALID 0xFFFFFFFFu

// Object types (GetCurrentObject).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7

#define ETO_OPAQUE 0x2
#define ETO_CLIPPED 0x4

// Stock objects (GetStockObject).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

#define LF_FACESIZE 32

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
} TEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP;

WIN32_EXTERN_C HDC WINAPI GetDC(HWND window);
WIN32_EXTERN_C HDC WINAPI GetWindowDC(HWND window);
WIN32_EXTERN_C int WINAPI ReleaseDC(HWND window, HDC dc);
WIN32_EXTERN_C HDC WINAPI BeginPaint(HWND window, struct tagPAINTSTRUCT* paint);
WIN32_EXTERN_C BOOL WINAPI EndPaint(HWND window, const struct tagPAINTSTRUCT* paint);

WIN32_EXTERN_C HDC WINAPI CreateCompatibleDC(HDC dc);
WIN32_EXTERN_C BOOL WINAPI DeleteDC(HDC dc);
WIN32_EXTERN_C HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
WIN32_EXTERN_C HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
WIN32_EXTERN_C BOOL WINAPI DeleteObject(HGDIOBJ object);
WIN32_EXTERN_C HGDIOBJ WINAPI GetStockObject(int index);
WIN32_EXTERN_C int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
WIN32_EXTERN_C int WINAPI GetDeviceCaps(HDC dc, int index);

WIN32_EXTERN_C HBRUSH WINAPI CreateSolidBrush(COLORREF color);
WIN32_EXTERN_C int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
WIN32_EXTERN_C BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
WIN32_EXTERN_C HPEN WINAPI CreatePen(int style, int width, COLORREF color);
WIN32_EXTERN_C BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
WIN32_EXTERN_C BOOL WINAPI LineTo(HDC dc, int x, int y);
WIN32_EXTERN_C COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
WIN32_EXTERN_C COLORREF WINAPI GetPixel(HDC dc, int x, int y);
WIN32_EXTERN_C int WINAPI SetBkMode(HDC dc, int mode);
WIN32_EXTERN_C COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
WIN32_EXTERN_C COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
WIN32_EXTERN_C int WINAPI GetBkMode(HDC dc);
WIN32_EXTERN_C COLORREF WINAPI GetBkColor(HDC dc);
WIN32_EXTERN_C COLORREF WINAPI GetTextColor(HDC dc);
WIN32_EXTERN_C HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
// The dotted focus mark: inverts every other pixel of the rectangle's outline, so drawing it
// twice removes it.
WIN32_EXTERN_C BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
// A one-pixel frame in the brush's colour.
WIN32_EXTERN_C int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

WIN32_EXTERN_C HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation,
                                        int weight, DWORD italic, DWORD underline, DWORD strikeOut,
                                        DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                                        DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
WIN32_EXTERN_C BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
WIN32_EXTERN_C BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
WIN32_EXTERN_C BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect,
                                       LPCSTR text, UINT length, const INT* dx);
WIN32_EXTERN_C BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
WIN32_EXTERN_C int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);

WIN32_EXTERN_C BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                  int sourceX, int sourceY, DWORD rop);
WIN32_EXTERN_C BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height,
                                      UINT step, HBRUSH flicker, UINT flags);
#define DI_NORMAL 0x3
#define DI_DEFAULTSIZE 0x8
