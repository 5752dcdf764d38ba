# The ending the checks of the source tree share (sqlonlyindatabase.cmake,
# includeorder.cmake): a pending list of files still to mend, and one report of
# what was found.

# Adds to the list `stale_var` each file of `pending` that no longer exists
# below SOURCE_DIR.
function(add_missing_pending stale_var)
  set(stale ${${stale_var}})
  foreach(relative IN LISTS pending)
    if(NOT EXISTS ${SOURCE_DIR}/${relative})
      list(APPEND stale ${relative})
    endif()
  endforeach()
  set(${stale_var} ${stale} PARENT_SCOPE)
endfunction()

# finish_source_check(<scanned> <none-found text> <passed text> [<entry text> <list variable>]...)
# Fails when no file was looked at, or with a line for each entry of the lists
# (each entry text has "%s" where the entry goes); otherwise says it passed.
function(finish_source_check scanned none passed)
  if(scanned EQUAL 0)
    message(FATAL_ERROR "${none}")
  endif()
  set(text "")
  set(groups ${ARGN})
  while(groups)
    list(POP_FRONT groups label variable)
    foreach(entry IN LISTS ${variable})
      string(REPLACE "%s" "${entry}" line "${label}")
      string(APPEND text "\n  ${line}")
    endforeach()
  endwhile()
  if(text)
    message(FATAL_ERROR "${text}")
  endif()
  message(STATUS "${passed}")
endfunction()
