// The installer's tests run the real window procedures on the headless window system, with
// the program's own resources.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "program_resources.h"
#include "work_area.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::headless::Use();
    platform::headless::SetModalIdleLimit(5000);
    RegisterBrannockResources();
    RecordFolders();
    return RUN_ALL_TESTS();
}
