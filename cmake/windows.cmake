# The Windows build: the same program against the system's own Win32, with real resources.
# What a Windows user receives needs nothing but Windows: the C++ and thread run-times are
# linked in, and the programs import only system DLLs.
enable_language(RC)
# Nor debug information: the library is carried inside the installer.
add_link_options(-static-libgcc -static-libstdc++ -static -s)

foreach(dir tools platform paths pbo cli resources controls installer)
    add_subdirectory(${dir})
endforeach()
set_target_properties(brannock-patch PROPERTIES WIN32_EXECUTABLE ON)

# brannock_version_resource(<target> <description> <version>): the file's version resource.
function(brannock_version_resource target description version)
    string(REPLACE "." "," numbers "${version}.0")
    get_target_property(type ${target} TYPE)
    set(file_type VFT_APP)
    if(type STREQUAL "SHARED_LIBRARY")
        set(file_type VFT_DLL)
    endif()
    set(name ${target})
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(output_name)
        set(name ${output_name})
    endif()
    set(file_name ${name}.exe)
    if(type STREQUAL "SHARED_LIBRARY")
        set(file_name ${name}.dll)
    endif()
    set(script ${CMAKE_BINARY_DIR}/version/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_version.rc.in ${script} @ONLY)
    target_sources(${target} PRIVATE ${script})
endfunction()
brannock_version_resource(brannock-patch "Brannock v1.01 Patch" ${PROJECT_VERSION})
brannock_version_resource(pbo "PBO archive tool" ${PROJECT_VERSION})
# The library's own version, as its information text gives it.
brannock_version_resource(velkor "Velkor Dynamic-link library" 1.7.0)
if(BRANNOCK_TESTS)
    enable_testing()
    add_subdirectory(tests/windows)
endif()

# `cpack -G ZIP` in the build folder makes the Windows package: the three program files, the
# README and the licence, in one folder.
install(TARGETS brannock-patch pbo velkor RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${PROJECT_SOURCE_DIR}/resources/windows/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION . COMPONENT windows)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME brannock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME brannock-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
