# zym_add_species(NAME SOURCES... [DIR dir] [FILE filename])
# Builds a species plug-in: a module named exactly NAME.so (no "lib" prefix,
# the file name is the species name), exporting only OrgRequiredVersion and
# OrgRun, with every symbol resolved at link time.
function(zym_add_species target)
  cmake_parse_arguments(ARG "" "DIR;FILE" "SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${ZYM_ORG_DIR})
  endif()
  if(NOT ARG_FILE)
    set(ARG_FILE ${target})
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE zym_sdk)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ""
    OUTPUT_NAME ${ARG_FILE}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_DIR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(NOT ZYM_SANITIZE AND NOT ZYM_TSAN)
    # The sanitizer runtime lives in the host program, so -z defs would fail there.
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
endfunction()
