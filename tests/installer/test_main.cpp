// The installer's tests run the real window procedures on the headless window system, with
// the program's own resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "installer/work_area.h"
#include "platform/headless.h"
#include "resources/program_resources.h"
#include "support/scratch.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Each test process gets its own temporary and system folders, so that tests running
    // side by side never share a work area or a library file.
    const Scratch scratch("installer-test");
    if (scratch.path.empty()) return 2;
    const std::string& own = scratch.path;
    std::filesystem::create_directories(own + "/run");
    ::setenv("XDG_RUNTIME_DIR", (own + "/run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (own + "/data").c_str(), 1);

    platform::headless::Use();
    platform::headless::SetModalIdleLimit(5000);
    RegisterBrannockResources();
    installer::RecordFolders();
    return RUN_ALL_TESTS();
}
