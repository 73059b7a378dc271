# Include roots, one per folder, so that the include directions are the build's and not a
# matter of discipline.
#
# Every source names its includes from the project root ("interface/pixel-view.h"). A
# target does not get the project root: it gets, for each folder it may use, a root of its
# own under ${CMAKE_BINARY_DIR}/include-roots that holds that folder alone (a link to it).
# A folder's root reaches its targets through target_link_libraries like any usage
# requirement, so `#include "compositing/..."` from host/ finds nothing and fails to build.
#
# tessera_include_root(target folder [PUBLIC|PRIVATE|INTERFACE])
#   Gives `target` the root of `folder` (a path under the project root, e.g. compositing/lanes).
#
# tessera_header_check(name folder [LIBRARIES libs...])
#   An object library that compiles every header of `folder` (not its subfolders) on its own,
#   with -Wall -Wextra -pedantic as errors and only the include roots of `libs`: a header
#   that leans on an include it does not make, or on a folder its own may not use, fails
#   the build.

set(TESSERA_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

function(tessera_include_root target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  string(REPLACE "/" "-" key ${folder})
  set(root ${TESSERA_INCLUDE_ROOTS}/${key})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

function(tessera_header_check name folder)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LIBRARIES")
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  set(sources)
  foreach(header IN LISTS headers)
    string(REPLACE "/" "-" stem ${header})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_compile_options(${name} PRIVATE -Wall -Wextra -pedantic -Werror)
endfunction()
