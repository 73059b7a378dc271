# tessera_add_test(NAME name SOURCES files... [LIBRARIES libs...] [TIMEOUT seconds])
#   One GoogleTest executable, and one CTest test per fixture (test suite) its sources
#   declare, named NAME/Fixture, so a failure names its fixture: `ctest -R NAME/Fixture`.
#   NAME/rest runs whatever the scan of the sources found no fixture for (nothing, unless
#   a test is declared in a way the scan does not read), so no test goes unrun.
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

# tessera_test_fixtures(out sources...): the fixtures named by the TEST, TEST_F and TEST_P
# lines of the sources, each once. The sources become configure dependencies, so a fixture
# added to a file is registered by the next build.
function(tessera_test_fixtures out)
  set(fixtures "")
  foreach(source IN LISTS ARGN)
    file(READ ${source} text)
    string(REGEX MATCHALL "(^|\n)[ \t]*TEST(_F|_P)?\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*" found "${text}")
    foreach(match IN LISTS found)
      string(REGEX REPLACE ".*\\([ \t\r\n]*" "" fixture "${match}")
      list(APPEND fixtures ${fixture})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES fixtures)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${fixtures} PARENT_SCOPE)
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

  # A test per fixture rather than per test case: under wine every process start costs
  # about as much as a fixture's tests, so a process per case would multiply the run.
  tessera_test_fixtures(fixtures ${ARG_SOURCES})
  set(tests "")
  set(others "*")
  foreach(fixture IN LISTS fixtures)
    # Parameterised fixtures run as Instantiation/Fixture.Case/N.
    set(filter "${fixture}.*:*/${fixture}.*")
    add_test(NAME ${ARG_NAME}/${fixture} COMMAND ${ARG_NAME} "--gtest_filter=${filter}"
             WORKING_DIRECTORY ${TESSERA_TEST_DIR})
    list(APPEND tests ${ARG_NAME}/${fixture})
    if(others STREQUAL "*")
      set(others "-${filter}")
    else()
      string(APPEND others ":${filter}")
    endif()
  endforeach()
  add_test(NAME ${ARG_NAME}/rest COMMAND ${ARG_NAME} "--gtest_filter=${others}"
           WORKING_DIRECTORY ${TESSERA_TEST_DIR})
  list(APPEND tests ${ARG_NAME}/rest)
  if(ARG_TIMEOUT)
    tessera_test_properties(${tests} TIMEOUT ${ARG_TIMEOUT})
  else()
    tessera_test_properties(${tests})
  endif()
endfunction()
