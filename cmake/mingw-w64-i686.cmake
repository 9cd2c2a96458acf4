# 32-bit Windows (i686), where the exports are stdcall.
set(windows_arch i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
