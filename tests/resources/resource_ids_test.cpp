// The names and numbers of resource_ids.h against what resources.list and the dialog
// templates, which spell them out, really embed: a change on one side alone fails here.
#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "resources/program_resources.h"
#include "resources/resource_files.h"
#include "resources/resource_ids.h"
#include "win32.h"

using namespace resources;

namespace {

class ResourceIds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterBrannockResources(); }
};

TEST_F(ResourceIds, EveryNamedResourceIsEmbedded) {
    const struct {
        const char* what;
        LPCSTR type;
        LPCSTR name;
    } cases[] = {
        {"main window", RT_DIALOG, kMainWindowDialog},
        {"credits dialog", RT_DIALOG, kInfoWindowDialog},
        {"banner", RT_BITMAP, MAKEINTRESOURCEA(kBannerBitmap)},
        {"window icon", RT_GROUP_ICON, kMainIcon},
        {"error box icon", RT_GROUP_ICON, MAKEINTRESOURCEA(kErrorBoxIcon)},
        {"link cursor", RT_GROUP_CURSOR, kLinkCursor},
        {"replacement file", kReplacementType, kReplacementName},
        {"library", kLibraryType, kLibraryName},
        {"change log", kChangeLogType, MAKEINTRESOURCEA(kChangeLogNumber)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ResourceToString(nullptr, c.name, c.type).empty()) << c.what;
}

// A template's numbered controls (id other than 0 and -1): id -> class and text.
using Controls = std::map<int, std::pair<std::string, std::string>>;

// Reads the CONTROL statements: CONTROL "text" id "class" style x y width height.
Controls NumberedControls(const std::string& dialog) {
    Controls controls;
    std::istringstream lines(dialog);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word, text, className;
        int id = 0;
        if (!(fields >> word) || word != "CONTROL") continue;
        fields >> std::quoted(text) >> id >> std::quoted(className);
        EXPECT_FALSE(fields.fail()) << line;
        if (id != 0 && id != -1) controls[id] = {className, text};
    }
    return controls;
}

TEST_F(ResourceIds, TemplatesNumberTheirControlsAsTheHeaderNamesThem) {
    using namespace main_window;
    const Controls mainWindow = {
        {kBanner, {"STATIC", "#" + std::to_string(kBannerBitmap)}},
        {kProgressBar, {"msctls_progress32", ""}},
        {kStatusLabel, {"STATIC", "Status: Idle"}},
        {kPercentLabel, {"STATIC", "0 %"}},
        {kCreditsButton, {"BUTTON", "Change log & Credits"}},
        {kInstallButton, {"BUTTON", "Install"}},
    };
    EXPECT_EQ(NumberedControls(ResourceToString(nullptr, kMainWindowDialog, RT_DIALOG)),
              mainWindow);

    using namespace info_window;
    const Controls infoWindow = {
        {kOkButton, {"BUTTON", "OK"}},
        {kLink, {"AHyperlinkWndClassEx", "http://www.example.com/brannock/"}},
        {kScroller, {"TAboutScroller", ""}},
    };
    EXPECT_EQ(NumberedControls(ResourceToString(nullptr, kInfoWindowDialog, RT_DIALOG)),
              infoWindow);
}

} // namespace
