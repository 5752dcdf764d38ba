# Fails when a source file outside database/ (and outside the tests, the
# benchmarks and the build tools) uses QtSql or holds the text of an SQL
# statement: statements belong behind the data-access routines of database/.
#   cmake -DSOURCE_DIR=<tree> -P sqlonlyindatabase.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Files whose statements are still to move into database/. Remove a file from
# this list in the change that moves its statements; a listed file without
# SQL fails the check, so the list never outlives its reason.
set(pending
)

# A QtSql class, or a string literal with a statement in it (statement words
# in capitals, as every statement of the program is written).
set(sql_words "SELECT [^\"]*FROM |INSERT INTO |UPDATE [A-Za-z_.]+ SET |DELETE FROM |CREATE (UNIQUE )?(TABLE|INDEX|TRIGGER|VIEW) |DROP (TABLE|INDEX|TRIGGER|VIEW) |ALTER TABLE |PRAGMA [a-z_]+|ATTACH DATABASE |DETACH DATABASE ")
set(sql_line "QSql[A-Z]|\"(SELECT|INSERT|UPDATE|DELETE) |\"[^\"]*(${sql_words})")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp)
set(offences)
set(stale)
set(scanned 0)
foreach(relative IN LISTS sources)
  if(relative MATCHES "^(database|tests|bench|tools|build[^/]*|cmake|scripts|resources|\\.[^/]*)/")
    continue()
  endif()
  math(EXPR scanned "${scanned} + 1")
  file(STRINGS ${SOURCE_DIR}/${relative} hits REGEX "${sql_line}")
  list(FIND pending ${relative} listed)
  if(hits AND listed EQUAL -1)
    list(GET hits 0 first)
    # A semicolon in the line would split the report as a list.
    string(REPLACE ";" "," first "${first}")
    string(STRIP "${first}" first)
    list(APPEND offences "${relative}: ${first}")
  elseif(NOT hits AND NOT listed EQUAL -1)
    list(APPEND stale ${relative})
  endif()
endforeach()

foreach(relative IN LISTS pending)
  if(NOT EXISTS ${SOURCE_DIR}/${relative})
    list(APPEND stale ${relative})
  endif()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "No source file found below ${SOURCE_DIR}")
endif()
if(offences OR stale)
  set(text "")
  foreach(line IN LISTS offences)
    string(APPEND text "\n  SQL outside database/: ${line}")
  endforeach()
  foreach(line IN LISTS stale)
    string(APPEND text "\n  no SQL left in ${line}: take it off the pending list of this check")
  endforeach()
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "No SQL outside database/ (${scanned} source files looked at)")
