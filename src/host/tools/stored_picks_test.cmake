# Old settings with a field stored twice: the search still finds what the
# same settings without the repeat find, and `pavex init-db --upgrade`
# removes the repeat and adds the table's unique key.
#   cmake -DPAVEX=path/to/pavex -DWORK=scratch/folder -P stored_picks_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/testing/run_pavex.cmake)

# Runs the statements given as arguments in TESK_DATA through `pavex host`.
function(data_sql)
  set(script "[\"connect\", \"sqlite:${demo}\"]\n")
  foreach(statement IN LISTS ARGN)
    string(APPEND script "[\"sql\", \"TESK_DATA\", \"${statement}\"]\n")
  endforeach()
  file(WRITE ${WORK}/sql.jsonl "${script}")
  run(0 host --script ${WORK}/sql.jsonl)
  if(out MATCHES "\"error\"")
    message(FATAL_ERROR "${script}${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The summary line of the search for 采购.
function(summary var)
  run(0 search --db ${demo} 采购)
  string(REGEX MATCH "搜索“采购”：[^\n]*" line "${out}")
  set(${var} "${line}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(demo ${WORK}/demo)
run(0 init-db --demo ${demo})

# CONTRACT's picks become CT02 and CT05, then CT02, CT02, CT05 in a table
# without the unique key.
data_sql("Delete From XTJS Where JS01 = 'CONTRACT'"
         "Insert Into XTJS Values (31, 0, 'CONTRACT', 'CT02', '合同编号'), (33, 0, 'CONTRACT', 'CT05', '签订日期')")
summary(once)
data_sql("Drop Index XTJS_PICK"
         "Insert Into XTJS Values (32, 0, 'CONTRACT', 'CT02', '合同编号')")
summary(twice)
if(NOT twice STREQUAL once OR once STREQUAL "")
  message(FATAL_ERROR "stored once: ${once}\nstored twice: ${twice}")
endif()

run(0 init-db --upgrade ${demo})
if(NOT out MATCHES "removed 1 repeated row")
  message(FATAL_ERROR "${out}")
endif()
summary(upgraded)
if(NOT upgraded STREQUAL once)
  message(FATAL_ERROR "stored once: ${once}\nupgraded: ${upgraded}")
endif()
data_sql("Select Count(*) From XTJS Where JS02 = 'CT02'")
if(NOT out MATCHES "\\[\\[1\\]\\]")
  message(FATAL_ERROR "${out}")
endif()

file(REMOVE_RECURSE ${WORK})
