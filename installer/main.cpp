// brannock-patch: installs the Brannock Scripts v1.01 patch into the add-on's archive.
#include <cstdio>
#include <string>

#include "controls/hyperlink.h"
#include "controls/scroller.h"
#include "installer/main_window.h"
#include "installer/work_area.h"
#include "platform/display.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

int main() {
    RegisterBrannockResources();
    std::string error;
    if (!platform::StartWindowSystem(&error)) {
        std::fprintf(stderr, "brannock-patch: %s\n", error.c_str());
        return 1;
    }
    controls::RegisterScrollerClass();
    controls::RegisterHyperlinkClass();
    installer::RecordFolders();
    DialogBoxParamA(GetModuleHandleA(nullptr), resources::kMainWindowDialog, nullptr,
                    installer::MainDialogProc, 0);
    controls::UnregisterScrollerClass();
    platform::StopWindowSystem();
    return 0;
}
