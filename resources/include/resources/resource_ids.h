// The names and numbers of the program's resources and of the dialogs' controls, for the
// code that looks them up. resources.list and the dialog templates (*.dlg) spell them out
// themselves, as their formats have no names: tests/resources/resource_ids_test.cpp holds
// the list and the templates against this file.
#pragma once

namespace resources {

// The resources, by type and name as resources.list gives them.
inline constexpr char kMainWindowDialog[] = "MAIN_WINDOW"; // DIALOG
inline constexpr char kInfoWindowDialog[] = "INFO_WINDOW"; // DIALOG
inline constexpr int kBannerBitmap = 104;                  // BITMAP, named by main_window.dlg
inline constexpr char kMainIcon[] = "MAINICON";            // ICON: both dialogs' window icon
inline constexpr int kErrorBoxIcon = 100;                  // ICON: the installer's error boxes
inline constexpr char kLinkCursor[] = "LINKCURSOR";        // CURSOR
inline constexpr char kReplacementType[] = "RCDATA1";      // the replacement file
inline constexpr char kReplacementName[] = "PATCH1";
inline constexpr char kLibraryType[] = "DLL"; // the library image
inline constexpr char kLibraryName[] = "velkor";
inline constexpr char kChangeLogType[] = "BINRES"; // the change log
inline constexpr int kChangeLogNumber = 3;

// The controls of MAIN_WINDOW (main_window.dlg).
namespace main_window {
inline constexpr int kBanner = 101; // the picture of kBannerBitmap
inline constexpr int kProgressBar = 102;
inline constexpr int kStatusLabel = 103;
inline constexpr int kPercentLabel = 104;
inline constexpr int kCreditsButton = 105;
inline constexpr int kInstallButton = 106;
} // namespace main_window

// The controls of INFO_WINDOW (info_window.dlg).
namespace info_window {
inline constexpr int kOkButton = 4001;
inline constexpr int kLink = 4002;
inline constexpr int kScroller = 4003;
} // namespace info_window

} // namespace resources
