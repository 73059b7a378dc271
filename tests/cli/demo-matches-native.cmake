# The Win32 tool draws the demo byte for byte as the native tool does: every PNG it writes
# (the sample sprite and each effect's frame strip, which holds every frame of its
# showcase) equals the native one.
#
#   cmake -DNATIVE_TOOL=... -DWIN32_TOOL=... -DWINE_RUN=... -DWINE_PREFIX=... -DOUT=... -P demo-matches-native.cmake
if(NOT EXISTS "${NATIVE_TOOL}")
  message("SKIPPED: no native tool at ${NATIVE_TOOL}; build the native preset first")
  return()
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

execute_process(COMMAND "${NATIVE_TOOL}" demo native WORKING_DIRECTORY "${OUT}"
                RESULT_VARIABLE native_status OUTPUT_VARIABLE native_out ERROR_VARIABLE native_err)
if(NOT native_status EQUAL 0)
  message(FATAL_ERROR "native demo failed (${native_status}): ${native_err}")
endif()
# A relative folder: the Win32 program sees the working folder through wine's drive mapping.
execute_process(COMMAND "${WINE_RUN}" "${WINE_PREFIX}" "${WIN32_TOOL}" demo win32 WORKING_DIRECTORY "${OUT}"
                RESULT_VARIABLE win32_status OUTPUT_VARIABLE win32_out ERROR_VARIABLE win32_err)
if(NOT win32_status EQUAL 0)
  message(FATAL_ERROR "Win32 demo failed (${win32_status}): ${win32_err}")
endif()

file(GLOB native_files RELATIVE "${OUT}/native" "${OUT}/native/*.png")
file(GLOB win32_files RELATIVE "${OUT}/win32" "${OUT}/win32/*.png")
list(SORT native_files)
list(SORT win32_files)
list(LENGTH native_files count)
if(count EQUAL 0)
  message(FATAL_ERROR "the native demo wrote no PNG")
endif()
if(NOT native_files STREQUAL win32_files)
  message(FATAL_ERROR "the demos wrote different files:\n  native: ${native_files}\n  Win32:  ${win32_files}")
endif()

set(differing "")
foreach(name IN LISTS native_files)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/native/${name}" "${OUT}/win32/${name}"
                  RESULT_VARIABLE different)
  if(different)
    list(APPEND differing "${name}")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "the Win32 demo differs from the native one in: ${differing}")
endif()
message(STATUS "${count} PNG files equal byte for byte")
file(REMOVE_RECURSE "${OUT}")
