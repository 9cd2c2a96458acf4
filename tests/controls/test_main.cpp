// Runs the controls' tests in scratch folders, with the credits dialog's resources as the
// program's own.
#include "platform/headless.h"
#include "platform/resources.h"
#include "support/scratch.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string g_template;
std::string g_changeLog;

void UseScratchFolders(const std::string& base) {
    if (base.empty()) return;
    for (const char* name : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_DATA_HOME",
                             "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(name, base.c_str(), 1);
}

void RegisterResources() {
    g_template = controls_test::SourceFile("resources/info_window.dlg");
    g_changeLog = controls_test::SourceFile("resources/data/changelog.txt");
    static const platform::EmbeddedResource table[] = {
        {"#5", "INFO_WINDOW", reinterpret_cast<const unsigned char*>(g_template.data()),
         g_template.size()},
        {"BINRES", "#3", reinterpret_cast<const unsigned char*>(g_changeLog.data()),
         g_changeLog.size()},
    };
    platform::RegisterProgramResources(table, sizeof table / sizeof table[0]);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const Scratch scratch("controls-test");
    UseScratchFolders(scratch.path);
    platform::headless::Use();
    // A dialog left waiting fails its test in seconds instead of hanging it.
    platform::headless::SetModalIdleLimit(5000);
    RegisterResources();
    return RUN_ALL_TESTS();
}
