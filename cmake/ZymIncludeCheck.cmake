# zym_forbid_includes(FOLDERS f... FORBIDDEN prefix [EXCEPT folder...]): stops
# the configuration when a source or header in one of the FOLDERS (relative to
# the calling CMakeLists.txt's folder, searched with their subfolders)
# includes a header whose path from the repository root starts with
# `prefix`. Files in an EXCEPT folder (same base) are not looked at. The
# globs are re-read at every build, so a new file is checked too.
function(zym_forbid_includes)
  cmake_parse_arguments(ZFI "" "FORBIDDEN" "FOLDERS;EXCEPT" ${ARGN})
  set(_found "")
  foreach(_folder IN LISTS ZFI_FOLDERS)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.c)
    foreach(_file IN LISTS _files)
      set(_skip FALSE)
      foreach(_except IN LISTS ZFI_EXCEPT)
        if(_file MATCHES "^${CMAKE_CURRENT_SOURCE_DIR}/${_except}/")
          set(_skip TRUE)
        endif()
      endforeach()
      if(_skip)
        continue()
      endif()
      file(STRINGS ${_file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${ZFI_FORBIDDEN}")
      if(_lines)
        file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_file})
        list(APPEND _found "${_rel}")
      endif()
    endforeach()
  endforeach()
  if(_found)
    list(REMOVE_DUPLICATES _found)
    list(JOIN _found ", " _list)
    message(FATAL_ERROR "these files must not include ${ZFI_FORBIDDEN}: ${_list}")
  endif()
endfunction()
