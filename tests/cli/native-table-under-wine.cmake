# The native suite's tables of the tool's runs, run against the Win32 tool under wine: the
# native cli-tests start tessera.exe through the wine runner instead of their own tool, so
# every case of the bad-input table names itself when the Win32 tool answers otherwise.
#
#   cmake -DNATIVE_TESTS=... -DFILTER=... -DWIN32_TOOL=... -DWINE_RUN=... -DWINE_PREFIX=... -P native-table-under-wine.cmake
if(NOT EXISTS "${NATIVE_TESTS}")
  message("SKIPPED: no native cli-tests at ${NATIVE_TESTS}; build the native preset first")
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TESSERA_TOOL_UNDER_TEST=${WINE_RUN};${WINE_PREFIX};${WIN32_TOOL}"
                        "${NATIVE_TESTS}" "--gtest_filter=${FILTER}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Win32 tool failed cases of ${FILTER} (status ${status}); see above")
endif()
