# The two Debian packages (`make package`, the package preset), one per
# install component: bramtolix-cli (the command line, for servers) and
# bramtolix (the window). Each holds what `cmake --install` puts under the
# prefix for its component (/usr in that preset, so the window's folder rule
# knows the installed programs' folder), stripped binaries, the dependencies
# dpkg-shlibdeps reads from them, and its copyright and changelog.Debian.gz.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
include(GNUInstallDirs)

# The machine-readable copyright and the gzipped changelog of one package.
set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
bramtolix_gzip(${PROJECT_SOURCE_DIR}/resources/debian/changelog ${changelog_gz} debian-changelog)
function(bramtolix_debian_docs component package)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${changelog_gz}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
bramtolix_debian_docs(cli bramtolix-cli)
if(BRAMTOLIX_GUI)
  list(APPEND CPACK_COMPONENTS_ALL window)
  bramtolix_debian_docs(window bramtolix)
endif()

set(CPACK_PACKAGE_NAME bramtolix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision: the packages are 1.9.0-1, the version of the program
# 1.9.0 with the first packaging of it (resources/debian/changelog).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Bramtolix maintainers <maintainers@bramtolix.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME bramtolix-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_CLI_DESCRIPTION
  "item catalogue generator for a game server's cabinet (command line)\n"
  "Reads a game server's binary data file elements.data and writes the plain-text\n"
  "catalogue items_ext.txt that the server's web account panel reads: one line\n"
  "per item ID with its name ready for a web page, its icon file name and its\n"
  "list. bramtolix-cli makes the export from a shell or a cron job, checks a\n"
  "new data file before it is deployed, and lists a file's lists and records.")

# The window needs a Qt platform plugin, which Qt's own libraries only
# recommend, and a font with Chinese glyphs, without which Chinese item names
# show as empty boxes (Debian's default fonts have none).
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME bramtolix)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
  "item catalogue generator for a game server's cabinet (window)\n"
  "Reads a game server's binary data file elements.data and writes the plain-text\n"
  "catalogue items_ext.txt that the server's web account panel reads: one line\n"
  "per item ID with its name ready for a web page, its icon file name and its\n"
  "list. bramtolix is the small desktop window of the export; bramtolix-cli\n"
  "makes the same export from a shell or a cron job.")
include(CPack)
