// brannock-patch: installs the Brannock Scripts v1.01 patch into the add-on's archive.
#include <cstdio>
#include <string>

#include "hyperlink.h"
#include "main_window.h"
#include "platform/display.h"
#include "program_resources.h"
#include "scroller.h"
#include "work_area.h"

int main() {
    RegisterBrannockResources();
    std::string error;
    if (!platform::StartWindowSystem(&error)) {
        std::fprintf(stderr, "brannock-patch: %s\n", error.c_str());
        return 1;
    }
    RegisterScrollerClass();
    RegisterHyperlinkClass();
    RecordFolders();
    DialogBoxParamA(GetModuleHandleA(nullptr), "MAIN_WINDOW", nullptr, MainDialogProc, 0);
    UnregisterClassA(SCROLLER_CLASS_NAME, nullptr);
    platform::StopWindowSystem();
    return 0;
}
