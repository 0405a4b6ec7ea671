# Documents installed gzipped, as Debian wants them: man pages and the
# changelog. gzip runs without a name or time stamp in the header, so every
# build gives the same bytes.

# bramtolix_gzip(SOURCE GZIPPED TARGET): builds GZIPPED from SOURCE in every
# build, through the custom target TARGET.
function(bramtolix_gzip source gzipped target)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${gzipped}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
  add_custom_target(${target} ALL DEPENDS ${gzipped})
endfunction()

# bramtolix_install_man_page(PAGE COMPONENT): installs resources/PAGE (a
# section 1 page) gzipped into the man pages of COMPONENT's package. Only
# where man pages are read.
function(bramtolix_install_man_page page component)
  if(NOT UNIX)
    return()
  endif()
  include(GNUInstallDirs)
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
  bramtolix_gzip(${PROJECT_SOURCE_DIR}/resources/${page} ${gzipped} ${page}-man)
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()
