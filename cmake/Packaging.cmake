# The Debian package of both programs (`make package`, the package preset):
# what `cmake --install` puts under the prefix (/usr in that preset, so the
# window's folder rule knows the installed programs' folder), with stripped
# binaries and the dependencies dpkg-shlibdeps reads from them.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bramtolix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "item names generator for a game server's personal cabinet")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Reads a game server's binary data file elements.data and writes the plain-text\n"
  "catalogue items_ext.txt that the server's web account panel reads: one line\n"
  "per item ID with its name ready for a web page, its icon file name and its\n"
  "list. The package holds the desktop window bramtolix and the command-line\n"
  "tool bramtolix-cli, which makes the same export from a shell or a cron job.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Bramtolix maintainers <maintainers@bramtolix.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a Qt platform plugin, which Qt's own libraries only
# recommend, and a font with Chinese glyphs, without which Chinese item names
# show as empty boxes (Debian's default fonts have none).
if(BRAMTOLIX_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
