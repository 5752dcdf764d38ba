# Fails when a source file outside database/ (and outside the tests, the
# benchmarks and the build tools) uses QtSql or holds the text of an SQL
# statement: statements belong behind the data-access routines of database/.
#   cmake -DSOURCE_DIR=<tree> -P sqlonlyindatabase.cmake

include(${CMAKE_CURRENT_LIST_DIR}/sourcecheck.cmake)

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

add_missing_pending(stale)
finish_source_check(${scanned} "No source file found below ${SOURCE_DIR}"
  "No SQL outside database/ (${scanned} source files looked at)"
  "SQL outside database/: %s" offences
  "no SQL left in %s: take it off the pending list of this check" stale)
