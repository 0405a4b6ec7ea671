# bramtolix_windows_manifest(TARGET)
# Gives the Windows program TARGET the application manifest
# resources/windows/bramtolix.manifest: paths longer than MAX_PATH, UTF-8 as
# the ANSI code page, the rights of whoever starts it. MinGW links it as a
# resource (resources/windows/bramtolix-manifest.rc, through windres); MSVC's
# linker merges it into the manifest it makes itself. Elsewhere it does nothing.
function(bramtolix_windows_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/resources/windows)
  if(MSVC)
    target_sources(${target} PRIVATE ${dir}/bramtolix.manifest)
  else()
    target_sources(${target} PRIVATE ${dir}/bramtolix-manifest.rc)
    # The resource compiler reads the manifest itself: a change to it builds anew.
    set_source_files_properties(${dir}/bramtolix-manifest.rc TARGET_DIRECTORY ${target}
      PROPERTIES OBJECT_DEPENDS ${dir}/bramtolix.manifest)
  endif()
endfunction()
