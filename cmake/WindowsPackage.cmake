# `make windows-package`: a zip of the window and the command line, each of
# which runs alone (both are linked statically), and the user guide with the
# CR LF line ends of Windows, written to build/packages/.
file(READ ${PROJECT_SOURCE_DIR}/resources/windows/README.txt guide)
string(CONFIGURE "${guide}" guide @ONLY)
string(REPLACE "\n" "\r\n" guide "${guide}")
file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${guide}")
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME bramtolix)
set(CPACK_PACKAGE_FILE_NAME bramtolix-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/build/packages)
set(CPACK_STRIP_FILES ON)
include(CPack)
