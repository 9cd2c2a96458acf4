# The Debian package: everything `cmake --install` puts under the prefix, installed under
# /usr, with its run-time dependencies read from the programs' linked libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brannock)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brannock developers <brannock@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Patch installer for the Brannock_Scripts add-on, and the pbo archive tool")
set(CPACK_PACKAGE_DESCRIPTION
    "brannock-patch installs the v1.01 patch into the Brannock_Scripts.pbo add-on archive.\n pbo packs, unpacks, lists, tests and reads PBO archives with the archive library\n velkor.dll, which both carry.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps names the packages of the libraries the programs link (libc, libstdc++,
# SDL2, FreeType, fontconfig, libpng, nettle).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
