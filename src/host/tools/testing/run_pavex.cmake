# run(STATUS ARGS...): runs ${PAVEX} ARGS..., fails the test unless it exits
# with STATUS, and leaves its standard output in `out` and its standard error
# in `err` of the caller.
function(run expected_status)
  execute_process(COMMAND ${PAVEX} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "pavex ${ARGN}: status ${status}, not ${expected_status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
