# The main job on the database servers of scripts/servers: `pavex init-db
# --demo --target TARGET` makes the demo database on each server whose target
# is in the environment, refuses a second time, and `pavex search --target`
# prints there exactly what it prints for the embedded demo database.
#   cmake -DPAVEX=path/to/pavex -DSERVERS=scripts/servers -DWORK=scratch/folder
#         [-DPAIRS=WRITER/READER;...] -P search_servers_test.cmake
# With PAIRS (names of the variables), init-db runs on the target of WRITER
# and the searches on the target of READER: another node of a cluster, whose
# first read must already see what the writer made.
# Prints "SKIP: ..." without any target; empties the servers first.

include(${CMAKE_CURRENT_LIST_DIR}/testing/run_pavex.cmake)

# The names of the variables, not the targets: a target holds ';'.
if(NOT DEFINED PAIRS)
  set(PAIRS PAVEX_PG_TARGET/PAVEX_PG_TARGET PAVEX_MARIADB_TARGET/PAVEX_MARIADB_TARGET)
endif()
set(pairs)
foreach(pair IN LISTS PAIRS)
  string(REPLACE "/" ";" names "${pair}")
  list(GET names 0 writer)
  list(GET names 1 reader)
  if(NOT "$ENV{${writer}}" STREQUAL "" AND NOT "$ENV{${reader}}" STREQUAL "")
    list(APPEND pairs ${pair})
  endif()
endforeach()
if(NOT pairs)
  message("SKIP: no server target is set (scripts/servers run [--cluster] -- ctest)")
  return()
endif()
execute_process(COMMAND "${SERVERS}" reset "$ENV{PAVEX_SERVERS_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scripts/servers reset ended with ${status}")
endif()

file(REMOVE_RECURSE ${WORK})
set(demo ${WORK}/demo)
run(0 init-db --demo ${demo})
set(phrases "北京 采购" "O'Brien" "没有这个词")
foreach(pair IN LISTS pairs)
  string(REPLACE "/" ";" names "${pair}")
  list(GET names 0 writer)
  list(GET names 1 reader)
  # Escaped, so that each stays one word of the command.
  string(REPLACE ";" "\\;" target "$ENV{${writer}}")
  string(REPLACE ";" "\\;" reading "$ENV{${reader}}")
  run(0 init-db --demo --target "${target}")
  run(1 init-db --target "${reading}")
  if(NOT err MATCHES "already holds TESK_SYS.SMTN")
    message(FATAL_ERROR "a second init-db on ${reading} did not refuse: ${err}")
  endif()
  foreach(phrase IN LISTS phrases)
    run(0 search --db ${demo} "${phrase}")
    set(embedded "${out}")
    run(0 search --target "${reading}" "${phrase}")
    if(NOT out STREQUAL embedded)
      message(FATAL_ERROR "searching \"${phrase}\" on ${reading} printed\n${out}\n"
                          "where the embedded database gave\n${embedded}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${WORK})
