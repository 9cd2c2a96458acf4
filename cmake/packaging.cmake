# The Debian package: everything `cmake --install` puts under the prefix, installed under
# /usr, with its run-time dependencies read from the programs' linked libraries.

# The copyright file (the licence in full) and its change log, where Debian looks for them.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/deb/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
brannock_gzip(${PROJECT_SOURCE_DIR}/cmake/deb/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brannock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brannock developers <brannock@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Patch installer for the Brannock_Scripts add-on, and the pbo archive tool")
# Each line of the long description stays within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "brannock-patch installs the v1.01 patch into the Brannock_Scripts.pbo\n add-on archive. pbo packs, unpacks, lists, tests and reads PBO archives\n with the archive library velkor.dll, which both carry.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Tools for a game's files, not a game: nothing goes to /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps names the packages of the libraries the programs link (libc, libstdc++,
# SDL2, FreeType, fontconfig, libpng, nettle).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack gives any package with a shared object under /usr/lib maintainer scripts that run
# ldconfig; velkor.dll is a private library loaded by its full path, never through the
# linker's cache, so the package has no such scripts. Naming a postinst and a postrm of our
# own turns CPack's off; as they do not exist, none are packed (CPack says "missing file").
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/deb/no-maintainer-scripts/postinst
                                       ${PROJECT_SOURCE_DIR}/cmake/deb/no-maintainer-scripts/postrm)
include(CPack)
