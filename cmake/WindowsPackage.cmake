# `make windows-package`: a zip of the command line, which runs alone (it is
# linked statically), and the README, written to build/packages/.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME bramtolix)
set(CPACK_PACKAGE_FILE_NAME bramtolix-cli-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/build/packages)
set(CPACK_STRIP_FILES ON)
include(CPack)
