# Runs one scripted-host test (see CMakeLists.txt):
#   cmake -DPAVEX=... -DSCRIPT=... -DEXPECTED=... -DWORK=... -P run_script_test.cmake
# WORK is emptied first and removed again when the output is as expected.
# With -DXVFB_RUN=... -DDISPLAY_NUMBER=N the script runs with the real
# windows (pavex host --ui qt) on an X server of its own, started by
# xvfb-run at the first free display from N on.
foreach(var PAVEX SCRIPT EXPECTED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_script_test.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# The component's registration of this run stays in its folder.
set(ENV{PAVEX_REGISTRY} "${WORK}/registry")

set(actual "${WORK}/actual.jsonl")
set(diagnostics "${WORK}/stderr.txt")
set(command "${PAVEX}" host --script "${SCRIPT}")
if(DEFINED XVFB_RUN)
  set(command "${XVFB_RUN}" -n ${DISPLAY_NUMBER} -a ${command} --ui qt)
endif()
execute_process(COMMAND ${command}
                WORKING_DIRECTORY "${WORK}"
                OUTPUT_FILE "${actual}"
                ERROR_FILE "${diagnostics}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${diagnostics}")
  message(FATAL_ERROR "pavex host ended with ${status}")
endif()

file(READ "${EXPECTED}" expected_text)
file(READ "${actual}" actual_text)
if(NOT expected_text STREQUAL actual_text)
  # The difference and the diagnostics go out as they are, unwrapped.
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND "${DIFF}" -u --label expected --label actual "${EXPECTED}" "${actual}")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${actual}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "standard error:")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${diagnostics}")
  message(FATAL_ERROR "the output differs from ${EXPECTED}")
endif()
file(REMOVE_RECURSE "${WORK}")
