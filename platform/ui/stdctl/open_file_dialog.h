// The open-file dialog's control ids, for code and tests that drive it.
#pragma once

namespace platform::stdctl {

inline constexpr int kOpenFileNameEdit = 0x480; // "File name:" box
inline constexpr int kOpenFileList = 0x460;     // files of the folder matching the filter
inline constexpr int kOpenFolderList = 0x461;   // ".." and the folder's subfolders
inline constexpr int kOpenFolderText = 0x440;   // the current folder
inline constexpr int kOpenFilterText = 0x441;   // the filter's description

} // namespace platform::stdctl
