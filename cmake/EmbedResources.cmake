# embed_resources(TARGET HEADER NAMESPACE FILE...)
# Compiles each FILE into TARGET as a byte array, reachable at run time through
# `std::string_view <NAMESPACE>::<stem of FILE>()` declared in the generated
# header HEADER.
function(embed_resources target header_name namespace)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(header ${out_dir}/${header_name})
  set(decls "")
  foreach(file IN LISTS ARGN)
    get_filename_component(abs ${file} ABSOLUTE)
    get_filename_component(stem ${file} NAME_WE)
    set(cpp ${out_dir}/${stem}.cpp)
    add_custom_command(
      OUTPUT ${cpp}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${cpp} -DNAME=${stem}
              -DNAMESPACE=${namespace} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      VERBATIM)
    target_sources(${target} PRIVATE ${cpp})
    string(APPEND decls "std::string_view ${stem}();\n")
  endforeach()
  file(WRITE ${header}.in
       "#pragma once\n#include <string_view>\nnamespace ${namespace} {\n${decls}}\n")
  configure_file(${header}.in ${header} COPYONLY)
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
