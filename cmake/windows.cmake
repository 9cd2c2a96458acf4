# The Windows build: the same program against the system's own Win32, with real resources.
# What a Windows user receives needs nothing but Windows: the C++ and thread run-times are
# linked in, and the programs import only system DLLs.
enable_language(RC)
# Nor debug information: the library is carried inside the installer.
add_link_options(-static-libgcc -static-libstdc++ -static -s)

foreach(dir tools platform pbo cli resources controls installer)
    add_subdirectory(${dir})
endforeach()
set_target_properties(brannock-patch PROPERTIES WIN32_EXECUTABLE ON)
if(BRANNOCK_TESTS)
    enable_testing()
    add_subdirectory(tests/windows)
endif()
