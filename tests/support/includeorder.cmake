# Fails when a source file includes a header of a folder above its own in the
# folder order of cmake/folderorder.txt (lowest first): the folders include
# downwards only, as their libraries link. A file of a folder missing from
# the order fails too, so a new folder is placed before it holds code.
# Tests, benchmarks and tools may include any folder.
#   cmake -DSOURCE_DIR=<tree> -DORDER_FILE=<list> [-DPENDING=OFF] -P includeorder.cmake
# PENDING=OFF leaves the pending list out (a tree other than the program's).

include(${CMAKE_CURRENT_LIST_DIR}/sourcecheck.cmake)

if(NOT SOURCE_DIR OR NOT ORDER_FILE)
  message(FATAL_ERROR "SOURCE_DIR and ORDER_FILE must be set")
endif()

# Files whose upward includes are still to go. Remove a file from this list in
# the change that mends it; a listed file that no longer includes upwards fails
# the check, so the list never outlives its reason.
set(pending
)

if(DEFINED PENDING AND NOT PENDING)
  set(pending)
endif()

# The order: one folder a line, the lowest first; '#' begins a comment.
file(STRINGS ${ORDER_FILE} lines)
set(folders)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line)
    list(APPEND folders ${line})
  endif()
endforeach()
if(NOT folders)
  message(FATAL_ERROR "No folder listed in ${ORDER_FILE}")
endif()

# The rank of a path: the place of the longest listed folder it lies in, or -1.
function(rank_of path out)
  set(best -1)
  set(bestLength 0)
  set(index 0)
  foreach(folder IN LISTS folders)
    string(FIND "${path}" "${folder}/" at)
    string(LENGTH "${folder}" length)
    if(at EQUAL 0 AND length GREATER bestLength)
      set(best ${index})
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The top folders of the program: the first part of every listed folder.
set(tops)
foreach(folder IN LISTS folders)
  string(REGEX REPLACE "/.*" "" top "${folder}")
  list(APPEND tops ${top})
endforeach()
list(REMOVE_DUPLICATES tops)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(offences)
set(unplaced)
set(stale)
set(scanned 0)
foreach(relative IN LISTS sources)
  string(REGEX REPLACE "/.*" "" top "${relative}")
  if(NOT relative MATCHES "/")
    continue()
  endif()
  rank_of("${relative}" own)
  if(own EQUAL -1)
    # Tests, benchmarks, tools and the build's own files may use any folder.
    if(NOT top MATCHES "^(tests|bench|tools|cmake|scripts|resources|build[^/]*|\\..*)$")
      list(APPEND unplaced ${relative})
    endif()
    continue()
  endif()
  math(EXPR scanned "${scanned} + 1")
  list(GET folders ${own} ownFolder)
  file(STRINGS ${SOURCE_DIR}/${relative} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  list(FIND pending ${relative} listed)
  set(upward FALSE)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    rank_of("${target}" rank)
    if(rank GREATER own)
      set(upward TRUE)
      if(listed EQUAL -1)
        list(GET folders ${rank} targetFolder)
        list(APPEND offences "${relative} (${ownFolder}) includes ${target} (${targetFolder})")
      endif()
    endif()
  endforeach()
  if(NOT upward AND NOT listed EQUAL -1)
    list(APPEND stale ${relative})
  endif()
endforeach()

add_missing_pending(stale)
finish_source_check(${scanned} "No source file of a listed folder found below ${SOURCE_DIR}"
  "Every include points down the folder order (${scanned} source files looked at)"
  "include upwards: %s" offences
  "folder not in the order: %s" unplaced
  "no upward include left in %s: take it off the pending list of this check" stale)
