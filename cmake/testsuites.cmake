# Read by ctest before it runs (a test include file): one test for each suite
# of a test program, named after the suite, running that suite's cases in a
# process of their own. The list comes from the program as built, so a suite
# added or removed needs no new configure.
#   ORVANTA_SUITES_NAME      the test program's name
#   ORVANTA_SUITES_PROGRAM   the test program
#   ORVANTA_SUITES_ENV       the tests' environment (a list)
#   ORVANTA_SUITES_TIMEOUT   seconds a suite may take
#   ORVANTA_SUITES_SLOTS     the ctest slots a suite takes (PROCESSORS)
if(NOT EXISTS "${ORVANTA_SUITES_PROGRAM}")
  add_test("${ORVANTA_SUITES_NAME}.not_built" "${ORVANTA_SUITES_PROGRAM}")
  return()
endif()
foreach(setting IN LISTS ORVANTA_SUITES_ENV)
  if(setting MATCHES "^([^=]+)=(.*)$")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endif()
endforeach()
execute_process(COMMAND "${ORVANTA_SUITES_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE complaints RESULT_VARIABLE listed TIMEOUT 60)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${ORVANTA_SUITES_PROGRAM} could not list its tests (${listed}): ${complaints}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line: its name and a dot at the start, maybe a comment after it.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${ORVANTA_SUITES_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${ORVANTA_SUITES_ENV}"
      TIMEOUT ${ORVANTA_SUITES_TIMEOUT} PROCESSORS ${ORVANTA_SUITES_SLOTS})
  endif()
endforeach()
