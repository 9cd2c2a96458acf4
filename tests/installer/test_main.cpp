// The installer's tests run the real window procedures on the headless window system, with
// the program's own resources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "program_resources.h"
#include "work_area.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Each test process gets its own temporary and system folders, so that tests running
    // side by side never share a work area or a library file.
    const char* base = std::getenv("TMPDIR");
    std::string own = std::string(base && *base ? base : "/tmp") + "/installer-test-XXXXXX";
    if (!::mkdtemp(own.data())) return 2;
    std::filesystem::create_directories(own + "/run");
    ::setenv("XDG_RUNTIME_DIR", (own + "/run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (own + "/data").c_str(), 1);

    platform::headless::Use();
    platform::headless::SetModalIdleLimit(5000);
    RegisterBrannockResources();
    RecordFolders();
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(own, ignored);
    return result;
}
