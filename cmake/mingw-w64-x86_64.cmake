# 64-bit Windows (x86-64).
set(windows_arch x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
