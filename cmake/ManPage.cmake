# bramtolix_install_man_page(PAGE COMPONENT)
# Installs resources/PAGE (a section 1 page) gzipped into the man pages of
# COMPONENT's package, without a name or time stamp in the gzip header, so
# every build gives the same bytes. Only where man pages are read.
function(bramtolix_install_man_page page component)
  if(NOT UNIX)
    return()
  endif()
  include(GNUInstallDirs)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(source ${PROJECT_SOURCE_DIR}/resources/${page})
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${gzipped}
    DEPENDS ${source}
    COMMENT "Compressing the man page ${page}")
  add_custom_target(${page}-man ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()
