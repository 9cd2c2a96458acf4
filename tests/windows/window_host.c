/* A Windows host with window functions of its own: this program exports the five the library
   looks up (platform/windows/host_exports.def), which it finds in the executable before the
   system's. It packs a folder with a progress bar and a label, then unpacks an archive that is
   missing, and checks what its functions received. Usage: window_host LIBRARY FOLDER DESTINATION */
#include <stdio.h>
#include <string.h>

#include "pbo/velkor.h"

#define OWNER ((HWND)(INT_PTR)11)
#define BAR ((HWND)(INT_PTR)12)
#define LABEL ((HWND)(INT_PTR)13)

static int g_ranges, g_positions, g_texts, g_peeks, g_boxes, g_lastPosition;
static char g_lastText[64], g_boxCaption[64];
static HWND g_boxOwner;

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == BAR && message == PBM_SETRANGE && LOWORD(lParam) == 0 && HIWORD(lParam) == 1000)
        ++g_ranges;
    if (window == BAR && message == PBM_SETPOS) {
        ++g_positions;
        g_lastPosition = (int)wParam;
    }
    if (window == LABEL && message == WM_SETTEXT) {
        ++g_texts;
        snprintf(g_lastText, sizeof g_lastText, "%s", (const char*)lParam);
    }
    return 0;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT min, UINT max, UINT remove) {
    ++g_peeks;
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    return 0;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    ++g_boxes;
    g_boxOwner = owner;
    snprintf(g_boxCaption, sizeof g_boxCaption, "%s", caption);
    return IDOK;
}

static int g_failures;

static void Check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAIL: %s\n", what);
        ++g_failures;
    }
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: window_host LIBRARY FOLDER DESTINATION\n");
        return 2;
    }
    HMODULE library = LoadLibraryA(argv[1]);
    if (library == NULL) {
        fprintf(stderr, "cannot load %s: error %lu\n", argv[1], GetLastError());
        return 2;
    }
    PboWorkExport pack = (PboWorkExport)(void*)GetProcAddress(library, VELKOR_COMPRESS);
    PboWorkExport unpack = (PboWorkExport)(void*)GetProcAddress(library, VELKOR_DECOMPRESS);
    Check(pack != NULL && unpack != NULL, "the exports are there");
    if (g_failures) return 1;

    Check(pack(OWNER, argv[2], argv[3], BAR, LABEL) == 1, "the pack succeeds");
    Check(g_ranges == 1, "the bar's range is set once, to 0-1000");
    Check(g_positions > 1 && g_lastPosition == 1000, "the bar goes to its end");
    Check(g_texts > 1 && strcmp(g_lastText, "100 %") == 0, "the label ends at 100 %");
    Check(g_peeks > 0, "the host's queue is pumped");
    Check(g_boxes == 0, "no box");

    char missing[MAX_PATH];
    snprintf(missing, sizeof missing, "%s\\missing.pbo", argv[3]);
    Check(unpack(OWNER, missing, argv[3], BAR, LABEL) == 0,
          "the unpack of a missing archive fails");
    Check(g_boxes == 1 && g_boxOwner == OWNER, "one box, owned by the host's window");
    Check(strcmp(g_boxCaption, "Error has occured") == 0, "the box's caption");
    FreeLibrary(library);
    if (g_failures == 0)
        printf("window host: %d positions, %d texts, %d pumps, 1 box\n", g_positions, g_texts,
               g_peeks);
    return g_failures ? 1 : 0;
}
