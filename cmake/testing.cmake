# tessera_add_test(NAME name SOURCES files... [LIBRARIES libs...] [TIMEOUT seconds])
#   One GoogleTest executable, one CTest test.
#
# tessera_test_properties(test... [TIMEOUT seconds])
#   What every test needs; call it on tests made with a plain add_test (a run of the
#   tool, say) so they get the same environment, timeout and wine session.
#
# Tests run in the folder that holds every binary (${CMAKE_BINARY_DIR}/bin), so a
# host finds the module beside itself. On the Win32 build CTest starts them through
# wine-run.sh (the toolchain's emulator). TESSERA_SOURCE_DIR names the source tree
# for tests that read files from it.

set(TESSERA_TEST_TIMEOUT 300 CACHE STRING "Seconds one test executable may run")
set(TESSERA_TEST_DIR ${CMAKE_BINARY_DIR}/bin)

set(TESSERA_TEST_ENVIRONMENT "")
if(TESSERA_SANITIZE)
  list(APPEND TESSERA_TEST_ENVIRONMENT
       "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
       "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

set(TESSERA_WINE_SESSION "")
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND TESSERA_TEST_ENVIRONMENT "WINEDEBUG=-all")
  set(TESSERA_WINE_SESSION wine-session)
  # No cleanup test: killing the session could cut short a test outside the fixture;
  # the session ends by itself a few seconds after the last program.
  add_test(NAME wine-session-start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start)
  set_tests_properties(wine-session-start PROPERTIES
                       FIXTURES_SETUP ${TESSERA_WINE_SESSION} TIMEOUT ${TESSERA_TEST_TIMEOUT})
endif()

function(tessera_test_properties)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TIMEOUT" "")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${TESSERA_TEST_TIMEOUT})
  endif()
  foreach(test IN LISTS ARG_UNPARSED_ARGUMENTS)
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    if(TESSERA_TEST_ENVIRONMENT)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${TESSERA_TEST_ENVIRONMENT}")
    endif()
    if(TESSERA_WINE_SESSION)
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${TESSERA_WINE_SESSION})
    endif()
  endforeach()
endfunction()

function(tessera_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;TIMEOUT" "SOURCES;LIBRARIES")
  if(NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "tessera_add_test needs NAME and SOURCES")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tessera_add_test: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} gtest_main gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE TESSERA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} WORKING_DIRECTORY ${TESSERA_TEST_DIR})
  if(ARG_TIMEOUT)
    tessera_test_properties(${ARG_NAME} TIMEOUT ${ARG_TIMEOUT})
  else()
    tessera_test_properties(${ARG_NAME})
  endif()
endfunction()
