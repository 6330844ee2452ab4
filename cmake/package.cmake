# The lab package: `cpack -G DEB` in the build directory makes korav_<version>_<arch>.deb with the
# launcher and the installer in /usr/bin, the programs in /usr/libexec/korav and the manual page.
# Only the install component "lab" goes in; the console demo stays out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korav)
set(CPACK_PACKAGE_VERSION 2.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching system for the laboratory work on optimal redundancy")
set(CPACK_PACKAGE_DESCRIPTION "КОРАВЕЛЛИНА: the menu shell and the steepest-descent and
dynamic-programming programs that find the optimal redundancy of a series system,
full-screen on an 80 x 25 terminal (korav, korav-setup).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};lab;/")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KORAVELLINA laboratory <root@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "less")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
# The library dependencies are worked out from the programs where dpkg-dev is installed.
find_program(KORAV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KORAV_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libgmp10")
endif()
include(CPack)
