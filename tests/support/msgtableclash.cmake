# Runs the message table's builder over a tree that asks one number with two
# texts (in a call and in a table of structs): the builder must fail, name
# each use and the place of the kept text,
# and leave no table behind.
#   cmake -DTOOL=<orv_msgtable> -DFIXED=<fixed rows> -DSOURCE_DIR=<tree> -DTABLE=<out.mdb> -P msgtableclash.cmake

file(REMOVE ${TABLE})
execute_process(
  COMMAND ${TOOL} ${TABLE} ${FIXED} ${SOURCE_DIR}/reports ${SOURCE_DIR}/trend
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "the builder accepted a number asked with two texts:\n${output}${errors}")
endif()
set(expected "trend/runoutreport.cpp:3: error: message 595 \"Collected\" differs from \"Measuring date\" asked at [^\n]*reports/trendreport.cpp:4")
if(NOT errors MATCHES "${expected}")
  message(FATAL_ERROR "the builder did not name both places:\n${errors}")
endif()
# A table of structs whose elements are handed to the call field by field.
set(expected "trend/levelcolumns.cpp:9: error: message 595 \"Date measured\" differs from \"Measuring date\" asked at [^\n]*reports/trendreport.cpp:4")
if(NOT errors MATCHES "${expected}")
  message(FATAL_ERROR "the builder did not see the table's text:\n${errors}")
endif()
if(errors MATCHES "runoutreport.cpp:7")
  message(FATAL_ERROR "the builder named a use of the kept text:\n${errors}")
endif()
if(EXISTS ${TABLE})
  message(FATAL_ERROR "the builder wrote ${TABLE}")
endif()
message(STATUS "refused:\n${errors}")
