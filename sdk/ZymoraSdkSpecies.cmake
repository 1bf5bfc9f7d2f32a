# zymora_add_species(NAME SOURCE...)
# Builds the species NAME as the library NAME.so (no "lib" prefix: the file
# name is the species name) from C or C++ sources. Everything but
# OrgRequiredVersion and OrgRun (marked ZYM_EXPORT in zymora_org.h) is hidden,
# and -z defs makes a symbol that nothing provides a link error rather than a
# library the program refuses to load.
function(zymora_add_species name)
  if(NOT ARGN)
    message(FATAL_ERROR "zymora_add_species(${name}): no source files given")
  endif()
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE Zymora::Sdk)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,-z,defs)
endfunction()
